/*
 * Starts the core for tests and captures its log, so that assertions can be checked as text. SetUp
 * diverts the logger, tests take the assertions they expect, and TearDown reports the rest as
 * failures before restoring the logger.
 */
#include "CoreTestSupport.h"

namespace coretest {

qdl::LogManager* coreQdlLogManager()
{
    return zek::CoreComponent::logManager()->internal_qdlLogManager();
}

zek::PtrRef<zek::Instance> startCore(zek::InitializationOptions::FailedAssertAction action)
{
    zek::InitializationOptions options;
    options.setFailedAssertAction(action);
    return zek::CoreComponent::initialize(options);
}

void CoreTest::SetUp()
{
    startCore(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
    m_capture = new qdltest::CaptureDestination;
    m_logger = coreQdlLogManager()->logger(qdl::String("zek.qdl"));
    // Kept so that TearDown can undo the two changes below.
    m_oldDestination = m_logger->destination();
    m_oldLevel = m_logger->level();
    m_logger->setLevel(4);
    m_logger->setDestination(m_capture.p());
}

void CoreTest::TearDown()
{
    for (const std::string& text : takeCoreAsserts()) ADD_FAILURE() << "unexpected core assertion: " << text;
    m_logger->setDestination(m_oldDestination.p());
    m_logger->setLevel(m_oldLevel);
}

std::vector<std::string> CoreTest::takeCoreAsserts()
{
    std::vector<std::string> out;
    for (const qdl::LogEvent& e : m_capture->take()) {
        const std::string text = e.message().toStdString();
        // Other captured events are passed over and not returned.
        if (text.compare(0, 7, "ASSERT:") == 0) out.push_back(text);
    }
    return out;
}

bool CoreTest::oneCoreAssert(const std::string& expr)
{
    const std::vector<std::string> seen = takeCoreAsserts();
    // Needs exactly one assertion, with the expression in parentheses: "p" matches "(p)" but not
    // "(p2)".
    return seen.size() == 1 && seen[0].find("(" + expr + ")") != std::string::npos;
}

} // namespace coretest
