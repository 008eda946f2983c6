#pragma once
// The core keeps its own framework state: its failed assertions are logged on the core's
// "zek.qdl" logger and act by the action the core was started with. CoreTest starts the
// core with "continue" for each test, captures those reports, and fails a test that leaves
// one it did not take.

#include "qdlTestSupport.h"
#include "zekCoreComponent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace coretest {

qdl::LogManager* coreQdlLogManager();

zek::PtrRef<zek::Instance> startCore(zek::InitializationOptions::FailedAssertAction action);

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The core's assertion texts reported since the last call, e.g. "ASSERT:  (row < 4)".
    std::vector<std::string> takeCoreAsserts();
    // Takes the reports and tells whether exactly one came, naming the expression.
    bool oneCoreAssert(const std::string& expr);

private:
    qdl::Logger* m_logger = nullptr;
    qdl::ref<qdl::LogDestination> m_oldDestination;
    int m_oldLevel = 0;
    qdl::ref<qdltest::CaptureDestination> m_capture;
};

} // namespace coretest
