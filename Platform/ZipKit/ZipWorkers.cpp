#include "detail/ZipWorkers.h"
#include "detail/ZipForkHandlers.h"

#include <algorithm>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace zipkit::detail {

namespace {

// Guards the holder below. A fork never happens while another thread holds
// it, so that the child can take it.
std::mutex g_holderMutex;

// Owns the process's pool; a forked child never joins threads it does not have.
struct WorkersHolder {
    Workers* pool = nullptr;
    pid_t owner = 0;
    bool made = false;
    ~WorkersHolder()
    {
        std::lock_guard<std::mutex> lock(g_holderMutex);
        if (pool && owner == ::getpid())
            delete pool;
        pool = nullptr;  // a writer during later static destruction takes the serial path
        made = true;
        owner = ::getpid();
    }
};

WorkersHolder& TheWorkers()
{
    static WorkersHolder holder;
    return holder;
}

// Both when the library loads, so that no fork finds another thread making the holder.
const int g_workersForkHandlers = (TheWorkers(), HoldAcrossFork<g_holderMutex>());

} // namespace

int Workers::AvailableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

Workers* Workers::Shared()
{
    WorkersHolder& h = TheWorkers();
    std::lock_guard<std::mutex> lock(g_holderMutex);
    const pid_t self = ::getpid();
    if (h.made && h.owner != self) {
        // Forked: the parent's threads do not run here, so its pool is left
        // as it is (never joined, never freed) and this process makes its own.
        h.pool = nullptr;
        h.made = false;
    }
    if (!h.made) {
        h.made = true;
        h.owner = self;
        const int threads = std::min(AvailableProcessors(), kMaxThreads);
        if (threads > 1)
            h.pool = new Workers(threads);
    }
    return h.pool;
}

Workers::Workers(int threads)
{
    m_threads.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Run(); });
}

Workers::~Workers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void Workers::Submit(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void Workers::Run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

} // namespace zipkit::detail
