/*
 * Checks progress reporting and error objects through their static functions, which take the
 * object as a pointer that may be null. A recording subclass collects what reaches the callbacks,
 * which is the percentage after mapping into the current sub-range. Sub-ranges nest: each begin
 * returns the enclosing range, and the caller must hand it back to the matching end, innermost
 * first. Bad percentages and codes are reported through assertions, which the tests collect.
 */
#include "QMOProgress.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_QMOProgress {

namespace {

class RecordingProgress : public QMProgress {
public:
    std::vector<int> percents;
    std::vector<std::string> messages;
    bool abort = false;

protected:
    void OnPercent(int iPercent) override { percents.push_back(iPercent); }
    bool OnCheckAbort() override { return abort; }
    void OnMessage(const QMString& s) override { messages.push_back(qdl::String(s.CStr()).toStdUtf8()); }
};

// Code that reports progress need not test for a null object. BeginSubRange still returns a usable
// range, 0 to 100, so that its result can go to EndSubRange as usual.
TEST(QMOProgress, NullObjectsDoNothing)
{
    QMProgress::SetPercent(nullptr, 50);
    QMProgress::SetMessage(nullptr, QMString(L"x"));
    QMProgress::Message(nullptr, L"%d", 1);
    EXPECT_FALSE(QMProgress::CheckAbort(nullptr));
    EXPECT_FALSE(QMProgress::SetPercentAndCheckAbort(nullptr, 10));
    EXPECT_EQ(QMProgress::BeginSubRange(nullptr, 10, 20), QMIntMinMax(0, 100));
    QMProgress::EndSubRange(nullptr, QMIntMinMax(5, 6));
    QMError::SetError(nullptr, 9);
    QMError::SetUserDefinedMessage(nullptr, QMString(L"x"));
}

TEST(QMOProgress, MappingAndNestedSubRanges)
{
    RecordingProgress p;
    QMProgress::SetPercent(&p, 37);
    QMProgress::SetPercent(&p, 37);  // repeats are reported
    const QMIntMinMax whole = QMProgress::BeginSubRange(&p, 5, 100);
    // In the range 5 to 100, 50 percent maps to 5 + 0.5 * 95 = 52.5 and is rounded to 53.
    QMProgress::SetPercent(&p, 50);
    QMProgress::SetPercent(&p, 0);
    QMProgress::EndSubRange(&p, whole);
    EXPECT_EQ(p.percents, (std::vector<int>{37, 37, 53, 5}));

    p.percents.clear();
    const QMIntMinMax outer = QMProgress::BeginSubRange(&p, 20, 60);
    // In the range 20 to 60, 1 percent gives 20.4 and 99 percent gives 59.6, rounded to 20 and 60.
    QMProgress::SetPercent(&p, 1);
    QMProgress::SetPercent(&p, 99);
    // The new range is relative to the current one: 50 to 100 within 20 to 60 becomes 40 to 60, so
    // 0, 50 and 100 report 40, 50 and 60.
    const QMIntMinMax inner = QMProgress::BeginSubRange(&p, QMIntMinMax(50, 100));
    EXPECT_EQ(inner, QMIntMinMax(20, 60));
    QMProgress::SetPercent(&p, 0);
    QMProgress::SetPercent(&p, 50);
    QMProgress::SetPercent(&p, 100);
    QMProgress::EndSubRange(&p, inner);
    QMProgress::SetPercent(&p, 100);
    QMProgress::EndSubRange(&p, outer);
    QMProgress::SetPercent(&p, 100);
    EXPECT_EQ(p.percents, (std::vector<int>{20, 60, 40, 50, 60, 60, 100}));
}

TEST(QMOProgress, CountsAreSixtyFourBit)
{
    RecordingProgress p;
    // No work at all counts as complete, which also avoids a division by zero.
    QMProgress::SetPercentOfCount(&p, 0, 0);
    QMProgress::SetPercentOfCount(&p, 1, 3);
    QMProgress::SetPercentOfCount(&p, 3, 3);
    QMProgress::SetPercentOfCount(&p, 30000000, 60000000);              // 100 * count leaves 32 bits
    QMProgress::SetPercentOfCount(&p, std::int64_t(3) << 40, std::int64_t(4) << 40);  // file positions beyond 4 GiB
    // Here 100 times the count would exceed even 64 bits, so a plain product would give a wrong
    // percentage.
    QMProgress::SetPercentOfCount(&p, INT64_MAX / 2, INT64_MAX);
    EXPECT_EQ(p.percents, (std::vector<int>{100, 33, 100, 50, 75, 50}));
}

TEST(QMOProgress, AbortAndMessages)
{
    RecordingProgress p;
    EXPECT_FALSE(QMProgress::SetPercentAndCheckAbort(&p, 10));
    p.abort = true;
    EXPECT_TRUE(QMProgress::CheckAbort(&p));
    // A requested abort suppresses the report: 20 never reaches the callback, and only the 10 from
    // before is recorded.
    EXPECT_TRUE(QMProgress::SetPercentAndCheckAbort(&p, 20));
    EXPECT_TRUE(QMProgress::SetPercentCheckAbort(&p, 20));
    EXPECT_EQ(p.percents, std::vector<int>{10});

    // SetMessage passes the text on as it is, so its percent sign needs no doubling; Message takes
    // a format and does need it.
    QMProgress::SetMessage(&p, QMString(L"100% done"));
    QMProgress::Message(&p, L"Parsing %ls: %d%%", L"QMF file", 42);
    EXPECT_EQ(p.messages, (std::vector<std::string>{"100% done", "Parsing QMF file: 42%"}));

    QMProgress plain;  // the default callbacks do nothing
    QMProgress::SetPercent(&plain, 5);
    EXPECT_FALSE(QMProgress::CheckAbort(&plain));
}

TEST(QMOProgress, BadPercentagesAreReported)
{
    RecordingProgress p;
    qdltest::ExpectAsserts expect;
    QMProgress::SetPercent(&p, 101);
    EXPECT_TRUE(expect.saw("iPctCompl >= 0 && iPctCompl <= 100"));
    QMProgress::BeginSubRange(&p, 60, 20);
    EXPECT_TRUE(expect.saw("iFromPct <= iToPct"));
    const QMIntMinMax saved = QMProgress::BeginSubRange(&p, 0, 50);
    QMProgress::SetPercent(&p, 2000000000);  // limited, never an undefined conversion
    QMProgress::EndSubRange(&p, saved);
    QMProgress::SetPercentOfCount(&p, 5, 3);
    EXPECT_TRUE(expect.saw("iNum >= 0 && iNum <= iTotalNum"));
}

TEST(QMOError, CodesAndMessages)
{
    QMError e;
    EXPECT_EQ(e.GetErrorCode(), QM_ERR_NOT_SET);
    EXPECT_TRUE(e.GetMessage().IsNull());
    QMError::SetError(&e, 9);
    // Setting the message also replaces the code 9 by the user-defined code. SetError below
    // changes the code back but keeps the message text.
    QMError::SetUserDefinedMessage(&e, QMString(L"bad geometry"));
    EXPECT_EQ(e.GetErrorCode(), QM_ERR_USER_DEFINED_MESSAGE);
    EXPECT_EQ(e.GetMessage(), QMString(L"bad geometry"));
    QMError::SetError(&e, 9);
    EXPECT_EQ(e.GetErrorCode(), 9);
    EXPECT_EQ(e.GetMessage(), QMString(L"bad geometry"));

    qdltest::ExpectAsserts expect;
    QMError::SetError(&e, QM_ERR_USER_DEFINED_MESSAGE);
    EXPECT_TRUE(expect.saw("errorCode != QM_ERR_USER_DEFINED_MESSAGE"));
    EXPECT_EQ(e.GetErrorCode(), QM_ERR_USER_DEFINED_MESSAGE);  // set all the same
}

} // namespace

} // namespace test_QMOProgress
