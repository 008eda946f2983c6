#pragma once
// The zip kit: archive, memory file, entry header, path splitter, exception.

#include "ZipAbstractFile.h"
#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"
#include "ZipPathComponent.h"
