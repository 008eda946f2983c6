/*
 * Builds the child's replacement lock, setting the recursive type explicitly because default
 * attributes do not promise nested locking.
 */
#include "qdlProcessMutex.h"

namespace qdl {

void ProcessMutex::forkChild()
{
    pthread_mutexattr_t recursive;
    pthread_mutexattr_init(&recursive);
    pthread_mutexattr_settype(&recursive, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &recursive);
    pthread_mutexattr_destroy(&recursive);
}

} // namespace qdl
