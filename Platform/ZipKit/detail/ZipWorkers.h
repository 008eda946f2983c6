#pragma once
// The kit's own worker threads: started on first need, ended at unload. A
// process forked from one that ran them gets a pool of its own.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zipkit::detail {

class Workers {
public:
    // Most threads the kit starts, whatever the machine.
    static constexpr int kMaxThreads = 8;

    // Processors this process may run on (its affinity mask), at least 1.
    static int AvailableProcessors();
    // The pool of this process with min(AvailableProcessors, kMaxThreads)
    // threads, made on the first call; null when that is a single thread.
    static Workers* Shared();

    explicit Workers(int threads);
    ~Workers();  // runs what is queued, then joins
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    int Threads() const { return static_cast<int>(m_threads.size()); }
    // Queues a task; it must not throw.
    void Submit(std::function<void()> task);

private:
    void Run();
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace zipkit::detail
