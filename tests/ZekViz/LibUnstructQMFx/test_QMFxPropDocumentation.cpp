/*
 * Tests the HTML page that documents the registered properties, from single lines up to the page
 * as other programs parse it. Most tests let WriteHtmlDocumentation write the page into a folder
 * of their own, read it back and compare it with the fixed texts and class order kept below.
 * Smaller tests call the section writer and the time stamp line directly with made-up input. The
 * last two pass the page to xmllint and Chromium and count what these found. The expected numbers
 * depend on each other: 268 definitions, 5 of them hidden, leave 263 rows in 22 sections.
 */
#include "QMFxPropClassDefs.h"
#include "QMFxPropDefs.h"
#include "QMFxPropDocumentation.h"
#include "qdlTestRegex.h"
#include "qdlTestSupport.h"
#include "qdlVariant.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace test_QMFxPropDocumentation {

namespace {

using qdl::String;
using qdl::Variant;

const char* const LOGGER = "zek.qdl.unstruct.qmfx";

// A fresh folder per test, removed with its files at the end.
class QMFxPropDocumentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string that
        // ends in them. m_dir is set only afterwards, when the name is the real one.
        std::string pattern = ::testing::TempDir() + "qmfxpropdoc.XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    std::string m_dir;
};

// Binary mode leaves line ends unchanged. A file that can't be opened gives an empty string, so
// PageLayout rules out empty text before it calls back().
std::string readFile(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drops the '\n' at each line's end, and a final one adds no empty element: "a\n\nb\n" gives "a",
// "" and "b". The same text without the last newline gives the same result, so PageLayout checks
// the last byte separately.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Standard output of a shell command and its exit status.
std::string run(const std::string& command, int* status)
{
    // The status is what pclose returns, in the form used by wait(): 0 for a normal exit with code
    // 0, other exit codes in encoded form. It is -1 when the pipe can't be opened, so callers just
    // compare it with 0.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    *status = pclose(pipe);
    return out;
}

std::string stamp(const QMDateTime& t)
{
    return QMFxPropHtmlTimeStampLine(t).toStdString();
}

// The first 49 lines of the page. Positions matter beyond PageLayout: the closing HEAD tag is
// entry 44 and the BODY tag entry 45, the line numbers XmllintParsesThePage expects in the
// parser's messages. A line added or removed above them shifts both.
const std::vector<std::string> HEAD_LINES = {
    "<HTML>",
    "<HEAD>",
    "<TITLE>Varnok QMFx File Format - Properties Documentation</TITLE>",
    "  <style type=\"text/css\">",
    "    body, table, div, p, dl {",
    "      color : black;",
    "      font-family: Lucida Grande, Verdana, Geneva, Arial, sans-serif;",
    "      font-size: 12px;",
    "    }",
    "    tr.tableHeader {",
    "      background-color: #e8eef2;",
    "      font-weight: bold;",
    "      border: 1px solid #CCCCCC;",
    "      margin: 2px 0px 2px 0;",
    "      padding: 2px 10px;",
    "    }",
    "    td.indexkey {",
    "      background-color: #e8eef2;",
    "      font-weight: bold;",
    "      border: 1px solid #CCCCCC;",
    "      margin: 2px 0px 2px 0;",
    "      padding: 2px 10px;",
    "    }",
    "    td.indexvalue {",
    "      background-color: #e8eef2;",
    "      border: 1px solid #CCCCCC;",
    "      padding: 2px 10px;",
    "      margin: 2px 0px;",
    "    }",
    "    a:link {",
    "      color: #153788;",
    "      font-weight: normal;",
    "      text-decoration: none;",
    "    }",
    "    a.el {",
    "      color: #153788;",
    "      text-decoration: none;",
    "      font-weight: bold;",
    "    }",
    "    a.elRef {",
    "    }",
    "  </style>",
    "  <br>",
    "</HEAD>",
    "<BODY>",
    "",
    "<div class=\"contents\">",
    "<h1>Varnok QMFx File Format - Properties Documentation</h1>",
    "  <p>This file contains a detailed description of each property available in the QMFx format.",
};

const char* const TABLE_HEAD =
    "<table width='100%'><tr class='tableHeader'><td width='220'>Property name</td><td width='80'>Type</td>"
    "<td width='70'>Default Value</td><td width='200'>Legal Values</td><td>Description</td></tr>";

const std::vector<std::string> DOCUMENTATION_ORDER = {
    "background", "overlay_image", "camera", "view_clipping_plane", "result_selection", "set_selection",
    "state_selection", "color_mapper_filled_contours_uniform", "color_mapper_filled_contours",
    "color_mapper_continuous", "overlay_color_legend", "scalar_settings", "vector_settings", "part_settings",
    "cutting_plane", "isosurface", "isovolume", "particle_trace_group", "mirror_settings", "viewer", "overlay_plot",
    "overlay_plot_curve"};

// Walks the page with one index, so that no line goes unnoticed: 49 head lines, 3 that finish the
// introduction, 22 sections of 4 fixed lines plus 263 rows, and 3 closing lines make 406.
TEST_F(QMFxPropDocumentationTest, PageLayout)
{
    const std::string file = path("props.html");
    // The clock is read on both sides of the write because the page shows whole seconds. If the
    // second changes meanwhile, say from 7:5:3 to 7:5:4, the stamp may match either reading.
    QMDateTime before;
    QMGetCurrentDateTime(&before, true);
    ASSERT_TRUE(QMFxPropDefs::WriteHtmlDocumentation(String::fromUtf8(file.c_str())));
    QMDateTime after;
    QMGetCurrentDateTime(&after, true);

    const std::string text = readFile(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> page = lines(text);
    ASSERT_GT(page.size(), HEAD_LINES.size() + 4);

    for (size_t i = 0; i < HEAD_LINES.size(); ++i) EXPECT_EQ(page[i], HEAD_LINES[i]) << "line " << i + 1;
    size_t at = HEAD_LINES.size();
    const std::string& intro2 = page[at++];
    EXPECT_EQ(intro2.compare(0, 5, "     "), 0);
    const std::string introEnd =
        "describes the contents of the PropertySetCollection specified in zek::qmfx::Case::setProperties()</p>";
    ASSERT_GE(intro2.size(), introEnd.size());
    EXPECT_EQ(intro2.substr(intro2.size() - introEnd.size()), introEnd);
    EXPECT_EQ(page[at++], "  <hr>");
    EXPECT_EQ(page[at++], "</div>");

    // One section per class, in reading order; hidden definitions have no row.
    size_t rows = 0;
    std::map<std::string, std::vector<std::string>> rowNames;
    const std::string rowName = "<tr><td width='220'>([a-z_0-9]+)</td>.*";
    for (const std::string& classType : DOCUMENTATION_ORDER) {
        SCOPED_TRACE(classType);
        ASSERT_LT(at + 3, page.size());
        EXPECT_EQ(page[at++], "<h2>Class type='" + classType + "'</h2>");
        EXPECT_EQ(page[at].compare(0, 3, "<p>"), 0);
        EXPECT_EQ(page[at].substr(page[at].size() - 4), "</p>");
        ++at;
        EXPECT_EQ(page[at++], TABLE_HEAD);
        std::vector<std::string> m;
        // Takes rows until a line doesn't match, which must then be the end of the table. The
        // captured names keep the row order for the checks on first and last rows below.
        while (at < page.size() && qdltest::regexMatch(page[at], rowName, &m)) {
            rowNames[classType].push_back(m[1]);
            ++at;
            ++rows;
        }
        ASSERT_LT(at, page.size());
        EXPECT_EQ(page[at++], "</table>");
    }
    EXPECT_EQ(rows, 268u - 5u);
    ASSERT_EQ(at + 3, page.size());
    const std::string& stampLine = page[at];
    EXPECT_TRUE(stampLine == stamp(before) || stampLine == stamp(after)) << stampLine;
    // stamp() gets its text from QMFxPropHtmlTimeStampLine, so being equal to it does not prove
    // the form. The pattern does that separately: 7 passes as an hour, 07 does not.
    EXPECT_TRUE(qdltest::regexMatch(stampLine, "<hr><p>File updated: [1-9][0-9]*-[1-9][0-9]?-[1-9][0-9]? "
                                                    "(0|[1-9][0-9]?):(0|[1-9][0-9]?):(0|[1-9][0-9]?)<br>"))
        << stampLine;
    EXPECT_EQ(page[at + 1], "</BODY>");
    EXPECT_EQ(page[at + 2], "</HTML>");

    // Rows and paragraphs as the registry gives them, bytes outside ASCII as "?".
    const auto has = [&](const std::string& line) {
        for (const std::string& l : page)
            if (l == line) return true;
        return false;
    };
    EXPECT_TRUE(has("<tr><td width='220'>projection_type</td><td width='80'>String</td><td width='70'>perspective"
                    "</td><td width='200'>perspective, ortho</td><td>Projection type</td></tr>"));
    EXPECT_TRUE(has("<tr><td width='220'>colors_at_values</td><td width='80'>Array</td><td width='70'></td>"
                    "<td width='200'></td><td>Pairs of &lt;value,color&gt; to configure a custom color scheme</td></tr>"));
    EXPECT_TRUE(has("<tr><td width='220'>marker_position</td><td width='80'>Array</td><td width='70'></td>"
                    "<td width='200'>above, below</td><td>Array with color marker positions</td></tr>"));
    EXPECT_TRUE(has("<tr><td width='220'>eye_lift_factor</td><td width='80'>Float</td><td width='70'>0.0f</td>"
                    "<td width='200'></td><td>Eye lift factor. Will move the part slightly towards (if positive) or "
                    "away (if negative) from the eye/camera.</td></tr>"));
    // The two question marks stand for the bytes C2 A0, a no-break space in UTF-8. Replacement
    // goes byte by byte, so one character yields two marks.
    EXPECT_TRUE(has("<p>Settings for the scalar result with the result id specified in the context_result_id "
                    "property.??This group is used to apply scalar filtering and control if the scalar should be "
                    "node averaged or not.</p>"));
    // The hidden definition of this class sits in its last slot, so 25 definitions give 24 rows
    // and the list ends with the one before it.
    const std::vector<std::string>& legend = rowNames["overlay_color_legend"];
    EXPECT_EQ(legend.size(), 24u);
    EXPECT_EQ(legend.back(), "bar_width");
    const std::vector<std::string>& part = rowNames["part_settings"];
    ASSERT_EQ(part.size(), 23u);
    EXPECT_EQ(part.front(), "context_geometry_index");
    EXPECT_EQ(part.back(), "element_set_filtering_enabled");
    EXPECT_EQ(rowNames["scalar_settings"].back(), "contour_lines_single_color");
}

TEST_F(QMFxPropDocumentationTest, ClassSectionSkipsHiddenAndNullDefinitions)
{
    // The percent signs and the bold tag show that texts go out as they are: nothing is taken as a
    // placeholder and nothing is escaped. Definitions must therefore hold their angle brackets as
    // entities already, as colors_at_values does.
    const QMFxPropDef shown("shown", Variant::UINT, "", "", "100% <b>bold</b> %1", false);
    const QMFxPropDef hidden("hidden", Variant::INT, "0", "", "not shown", true);
    const QMFxPropDef* const table[] = {&hidden, nullptr, &shown, &hidden};

    std::ostringstream out;
    QMFxPropDefs::WriteClassDocumentation(out, "some_class", "About %1 and 50%", table, 4);
    EXPECT_EQ(out.str(), std::string("<h2>Class type='some_class'</h2>\n"
                                     "<p>About %1 and 50%</p>\n") +
                             TABLE_HEAD +
                             "\n<tr><td width='220'>shown</td><td width='80'>Uint</td><td width='70'></td>"
                             "<td width='200'></td><td>100% <b>bold</b> %1</td></tr>\n"
                             "</table>\n");

    // A count of 1 limits the call to the hidden first entry. The section still gets its heading,
    // an empty paragraph and a table with just the header row.
    std::ostringstream allHidden;
    QMFxPropDefs::WriteClassDocumentation(allHidden, "h", "", table, 1);
    EXPECT_EQ(allHidden.str(), std::string("<h2>Class type='h'</h2>\n<p></p>\n") + TABLE_HEAD + "\n</table>\n");
}

TEST(QMFxPropDocumentation, TimeStampIsUnpadded)
{
    // The fields run from year down to millisecond. The 999 milliseconds in the second case are
    // dropped, not rounded up to the next second.
    EXPECT_EQ(stamp(QMDateTime{2024, 3, 9, 7, 5, 3, 0}), "<hr><p>File updated: 2024-3-9 7:5:3<br>");
    EXPECT_EQ(stamp(QMDateTime{2024, 12, 31, 23, 59, 0, 999}), "<hr><p>File updated: 2024-12-31 23:59:0<br>");
}

// The page's time stamp source: the local time when asked, else UTC.
TEST(QMFxPropDocumentation, CurrentDateTimeFollowsTheClockAndTheZone)
{
    // The pointer is kept only to tell an unset TZ from an empty one. Its text is copied at once
    // because setenv may invalidate what getenv returned.
    const char* oldZone = std::getenv("TZ");
    const std::string savedZone = oldZone ? oldZone : "";
    // POSIX counts the offset the other way round, so the minus puts local time ahead of UTC. The
    // half hour makes the minutes differ as well as the hours.
    setenv("TZ", "XYZ-5:30", 1); // 5 h 30 min east of UTC, no zone data needed
    tzset();

    // The clock the function reads: time() runs on a coarser clock that may lag it.
    const auto seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const time_t t0 = static_cast<time_t>(seconds());
    QMDateTime utc, local;
    QMGetCurrentDateTime(&utc, false);
    QMGetCurrentDateTime(&local, true);
    const time_t t1 = static_cast<time_t>(seconds());

    // True when d shows one of the seconds t0 ... t1, shifted by offset.
    const auto shows = [t0, t1](const QMDateTime& d, time_t offset) {
        // Tries each second of the range, as the clock may tick between the readings. The offset
        // is added before gmtime_r, so the expected local time does not depend on TZ: 20:00:00 UTC
        // plus 19800 seconds is 1:30:00 on the next day.
        for (time_t t = t0; t <= t1; ++t) {
            const time_t shifted = t + offset;
            struct tm p;
            gmtime_r(&shifted, &p);
            if (d.iYear == p.tm_year + 1900 && d.iMonth == p.tm_mon + 1 && d.iDay == p.tm_mday &&
                d.iHour == p.tm_hour && d.iMinute == p.tm_min && d.iSecond == p.tm_sec)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(shows(utc, 0));
    EXPECT_TRUE(shows(local, 5 * 3600 + 30 * 60));
    EXPECT_GE(local.iMilliSecond, 0);
    EXPECT_LE(local.iMilliSecond, 999);

    // The checks above use EXPECT, which carries on after a failure, so the old zone is restored
    // for later tests even then.
    if (oldZone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    qdltest::ExpectAsserts expect;
    QMGetCurrentDateTime(nullptr, true);
    EXPECT_TRUE(expect.saw("pDateTime"));
}

TEST_F(QMFxPropDocumentationTest, PathIsUtf8AndAnExistingPageIsReplaced)
{
    // The name has a blank and two characters outside ASCII, of two and three UTF-8 bytes. The old
    // file is created from the raw bytes and the page through the String, and both must reach the
    // same file.
    const std::string name = "Eigenschaften \xC3\xA9\xE4\xB8\xAD.html";
    const String wide = String::fromUtf8((m_dir + "/" + name).c_str());
    {
        std::ofstream old(path(name).c_str());
        // If the page is shorter than this filler and the file were not truncated, a tail of x's
        // would remain.
        old << std::string(200000, 'x');
    }
    ASSERT_TRUE(QMFxPropDefs::WriteHtmlDocumentation(wide));
    const std::string first = readFile(path(name));
    EXPECT_EQ(first.compare(0, 7, "<HTML>\n"), 0);
    // Searches for 11 x's in a row, since single ones occur in the page itself, as in QMFx.
    EXPECT_EQ(first.find('x' + std::string(10, 'x')), std::string::npos);

    ASSERT_TRUE(QMFxPropDefs::WriteHtmlDocumentation(wide));
    EXPECT_EQ(readFile(path(name)).size(), first.size());
    struct stat st;
    EXPECT_NE(stat(path("Eigenschaften ???.html").c_str(), &st), 0);
}

TEST_F(QMFxPropDocumentationTest, UnwritableTargetsFailWithAnError)
{
    qdltest::CaptureLogger cap(LOGGER);
    const std::string missing = path("no/such/folder/props.html");
    EXPECT_FALSE(QMFxPropDefs::WriteHtmlDocumentation(String::fromUtf8(missing.c_str())));
    struct stat st;
    EXPECT_NE(stat(path("no").c_str(), &st), 0);
    ASSERT_EQ(cap.messages().size(), 1u);
    EXPECT_EQ(cap.messages()[0], "Could not open '" + missing + "' for writing.");

    EXPECT_FALSE(QMFxPropDefs::WriteHtmlDocumentation(String::fromUtf8(m_dir.c_str())));

    // Opened, but every write fails: not reported as success.
    if (access("/dev/full", W_OK) == 0) {
        // Empties the capture, which still holds messages from the calls above, so the comparison
        // sees this call's message alone. /dev/full can be opened but refuses writes for lack of
        // space, so checking the opening alone would not notice the failure.
        cap.take();
        EXPECT_FALSE(QMFxPropDefs::WriteHtmlDocumentation(String("/dev/full")));
        EXPECT_EQ(cap.messages(), std::vector<std::string>{"Could not write the page '/dev/full'."});
    }
}

TEST_F(QMFxPropDocumentationTest, XmllintParsesThePage)
{
    const std::string file = path("props.html");
    ASSERT_TRUE(QMFxPropDefs::WriteHtmlDocumentation(String::fromUtf8(file.c_str())));
    int status = 0;
    const std::string report = run("xmllint --html --noout '" + file + "' 2>&1", &status);
    // xmllint exits with 0 even though it reports errors in the HTML, so the messages have to be
    // examined as well.
    ASSERT_EQ(status, 0) << report;

    // The fixed head layout puts a <br> before </HEAD>; the parser notes the head's end and the
    // <BODY> that follows it. Nothing else may be reported.
    std::vector<std::string> diagnostics;
    for (const std::string& line : lines(report))
        if (line.find("parser error") != std::string::npos) diagnostics.push_back(line);
    ASSERT_EQ(diagnostics.size(), 2u) << report;
    EXPECT_NE(diagnostics[0].find(":44: HTML parser error : Unexpected end tag : head"), std::string::npos) << report;
    EXPECT_NE(diagnostics[1].find(":45: HTML parser error : htmlParseStartTag: misplaced <body> tag"),
              std::string::npos)
        << report;

    // The parsed tree holds every section and row.
    const std::string counts =
        run("xmllint --html --xpath 'concat(count(//h2), \" \", count(//table/tr), \" \", "
            "count(//td[contains(., \"IsoVolTexture_<TextureName>.{raw|jpg}\")]))' '" + file + "' 2>/dev/null",
            &status);
    // There are 22 headings, and 263 property rows plus 22 header rows make 285. One cell holds
    // the texture file name, searched with plain angle brackets because the parser has decoded the
    // entities.
    EXPECT_EQ(String(counts).trimmed().toStdString(), "22 285 1");
}

// Opens the page in a real browser: Chromium, headless, with a profile of its own
// and none of its background connections (scripts/deps.sh --test installs it).
TEST_F(QMFxPropDocumentationTest, ChromiumRendersThePage)
{
    int status = 0;
    run("command -v chromium >/dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "chromium is not on PATH (scripts/deps.sh --test installs it)";
    const std::string file = path("props.html");
    ASSERT_TRUE(QMFxPropDefs::WriteHtmlDocumentation(String::fromUtf8(file.c_str())));
    // Chromium's own sandbox does not start as root; a user keeps it.
    const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
    // The profile lies in the test's folder, so TearDown removes it together with the page.
    const std::string dom = run("chromium --headless --disable-gpu --disable-quic --no-first-run "
                                "--disable-background-networking --disable-component-update --disable-sync"
                                + sandbox + " --user-data-dir='" + path("profile") + "' --dump-dom 'file://" +
                                    file + "' 2>/dev/null",
                                &status);
    ASSERT_EQ(status, 0) << dom;
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = dom.find(what); at != std::string::npos; at = dom.find(what, at + 1)) ++n;
        return n;
    };
    // Chromium prints its parsed tree, not the file: tag names in lower case, attribute values in
    // double quotes, angle brackets in text as entities again. The patterns follow that form and
    // so differ from those in PageLayout.
    EXPECT_EQ(count("<h2>"), 22u);
    EXPECT_EQ(count("<tr class=\"tableHeader\">"), 22u);
    // Header rows carry a class attribute and don't match, so this counts property rows alone.
    EXPECT_EQ(count("<tr><td width=\"220\">"), 263u);
    EXPECT_NE(dom.find("<title>Varnok QMFx File Format - Properties Documentation</title>"), std::string::npos);
    EXPECT_NE(dom.find("'PartTexture_&lt;TextureName&gt;.{raw|jpg}'"), std::string::npos);
    EXPECT_NE(dom.find("Pairs of &lt;value,color&gt;"), std::string::npos);
    EXPECT_NE(dom.find("File updated: "), std::string::npos);
}

} // namespace

} // namespace test_QMFxPropDocumentation
