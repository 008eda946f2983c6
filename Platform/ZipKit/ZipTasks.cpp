#include "ZipTasks.h"

#include "detail/ZipWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace zipkit {

using detail::Workers;

int TaskThreads()
{
    Workers* pool = Workers::Shared();
    return pool ? std::max(1, std::min(pool->Threads(), Workers::AvailableProcessors())) : 1;
}

void RunTasks(std::size_t count, const std::function<void(std::size_t)>& task)
{
    Workers* pool = count > 1 && TaskThreads() > 1 ? Workers::Shared() : nullptr;
    if (!pool) {
        for (std::size_t i = 0; i < count; ++i)
            task(i);
        return;
    }
    std::mutex mutex;
    std::condition_variable done;
    std::size_t left = count;
    for (std::size_t i = 0; i < count; ++i) {
        pool->Submit([&, i] {
            task(i);
            std::lock_guard<std::mutex> lock(mutex);
            if (--left == 0)
                done.notify_one();
        });
    }
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return left == 0; });
}

} // namespace zipkit
