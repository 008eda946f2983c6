#pragma once
// Work spread over the kit's own worker threads, for the layers above that
// prepare entry data (e.g. format text) before handing it to the archive.

#include <cstddef>
#include <functional>

namespace zipkit {

// The threads RunTasks would use now: the kit's pool, at most the processors
// of the process's affinity mask; 1 means the calling thread alone.
int TaskThreads();

// Runs task(0) .. task(count - 1) and returns once all of them have ended:
// on the kit's threads when TaskThreads() > 1 (in any order, several at
// once), else in order on the calling thread. A task must not throw.
void RunTasks(std::size_t count, const std::function<void(std::size_t)>& task);

} // namespace zipkit
