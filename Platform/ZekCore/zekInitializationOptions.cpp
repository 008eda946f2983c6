/*
 * Sets the default options, so a caller changes only what differs.
 */
#include "zekInitializationOptions.h"

namespace zek {

InitializationOptions::InitializationOptions() : m_failedAssertAction(FAILED_ASSERT_DIALOG) {}

} // namespace zek
