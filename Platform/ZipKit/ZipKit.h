#pragma once
// The zip kit: archive, memory file, entry header, path splitter, exception,
// tasks on the kit's threads.

#include "ZipAbstractFile.h"
#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"
#include "ZipPathComponent.h"
#include "ZipTasks.h"
