/*
 * Tests adding user text files to a QMFx archive through File and reading them back. The usual
 * path is to create the archive, add texts, close it, and then look at it from two sides: the raw
 * zip entries as names and bytes, and a second File that lists names and contents by index.
 * Python's zipfile plays the other tool, adding or patching entries between the two sessions. Each
 * writing session has to end before the archive is inspected, and messages have to be taken before
 * a step whose own messages are checked.
 */
#include "ZekQMFxTestSupport.h"

#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace test_zekqmfxUserText {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

class UserTextTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_path = m_dir.file("text.qmfx");
    }

    // Hands the result back instead of asserting, because a gtest ASSERT in a helper would leave
    // only the helper and let the test run on.
    bool create(File& file, const FileSettings& settings = FileSettings())
    {
        return file.create(zek::Str(m_path.c_str()), settings);
    }

    std::vector<std::string> userDataEntries()
    {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start, so this is a prefix test. Names keep
        // the order of ZipEntryNames, and tests that do not depend on that order sort the result.
        for (const std::string& name : ZipEntryNames(m_dir, m_path))
            if (name.rfind("UserData", 0) == 0) out.push_back(name);
        return out;
    }

    std::string m_path;
};

TEST_F(UserTextTest, NotesAreOneEntryWithATerminatingZero)
{
    {
        // The inner scope destroys the writer before the archive is read, and the asserted close()
        // makes a failed write end the test here.
        File file;
        ASSERT_TRUE(create(file));
        ASSERT_TRUE(file.addUserTextFile("notes", "abc"));
        ASSERT_TRUE(file.close());
    }
    EXPECT_EQ(userDataEntries(), std::vector<std::string>{"UserData/notes.txt"});
    // The length is given because a plain literal would end at its first zero: three letters plus
    // the terminator make 4 bytes.
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/notes.txt"), std::string("abc\0", 4));

    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    ASSERT_EQ(file.userTextFileCount(), 1u);
    EXPECT_EQ(file.userTextFileName(0), zek::Str("notes"));
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("abc"));
}

TEST_F(UserTextTest, ContentRoundTripsAsUtf8)
{
    // Each pair holds the text as added and the UTF-8 bytes expected in the entry, so U+00FC
    // becomes C3 BC and U+1F600, outside the 16-bit range, becomes F0 9F 98 80. The literal is
    // split after \x9f because a hex escape takes in all following hex digits, and the "e" is one.
    const std::vector<std::pair<zek::Str, std::string>> texts = {
        {zek::Str("line 1\nline 2\ttab"), "line 1\nline 2\ttab"},
        {zek::Str(L"Gr\u00fc\u00dfe \u2603"), "Gr\xc3\xbc\xc3\x9f" "e \xe2\x98\x83"},
        {zek::Str(L"smile \U0001F600 end"), "smile \xf0\x9f\x98\x80 end"},
        {zek::Str("~ printable ASCII !"), "~ printable ASCII !"},
    };
    {
        File file;
        ASSERT_TRUE(create(file));
        // Names run from t0 to t3, so the index links each entry, and later each listed text, to
        // its pair.
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(file.addUserTextFile(zek::Str("t") + zek::Str::number(static_cast<int>(i)), texts[i].first));
        ASSERT_TRUE(file.close());
    }
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/t" + std::to_string(i) + ".txt"), texts[i].second + '\0');

    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    ASSERT_EQ(file.userTextFileCount(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(file.userTextFileContent(i), texts[i].first) << i;
}

TEST_F(UserTextTest, NamesAreListedInOrderWithoutExtensionAndQuotes)
{
    // Names and contents are read back in the session that adds them, before close() has been
    // called.
    File file;
    ASSERT_TRUE(create(file));
    ASSERT_TRUE(file.addUserTextFile("a", "1"));
    // The extension is added even to a name that has one, giving report.txt.txt in the archive,
    // and the listing takes just one off again.
    ASSERT_TRUE(file.addUserTextFile("report.txt", "2"));
    // The quotes stay in the entry name but are left out of the listed name, so the two differ for
    // this text.
    ASSERT_TRUE(file.addUserTextFile("say \"hi\"", "3"));
    ASSERT_EQ(file.userTextFileCount(), 3u);
    EXPECT_EQ(file.userTextFileName(0), zek::Str("a"));
    EXPECT_EQ(file.userTextFileName(1), zek::Str("report.txt"));
    EXPECT_EQ(file.userTextFileName(2), zek::Str("say hi"));
    EXPECT_EQ(file.userTextFileContent(2), zek::Str("3"));

    // Index 3 is one past the last of three texts. Both getters return an empty string, and each
    // reports its own error, hence the same message twice.
    EXPECT_EQ(file.userTextFileName(3), zek::Str());
    EXPECT_EQ(file.userTextFileContent(3), zek::Str());
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(takeErrors(), (std::vector<std::string>{"No user text file was found at index 3",
                                                      "No user text file was found at index 3"}));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(userDataEntries(), (std::vector<std::string>{"UserData/a.txt", "UserData/report.txt.txt",
                                                          "UserData/say \"hi\".txt"}));
}

TEST_F(UserTextTest, BadInputIsRefusedAndNothingWritten)
{
    File file;
    // Without an open file, adding returns false and reports no error, while the three getters
    // below each raise an assertion that mentions m_qmfxAccess.
    EXPECT_FALSE(file.addUserTextFile("notes", "abc"));  // nothing open
    EXPECT_TRUE(takeErrors().empty());
    {
        qdltest::ExpectAsserts asserts;
        EXPECT_EQ(file.userTextFileCount(), 0u);
        EXPECT_EQ(file.userTextFileName(0), zek::Str());
        EXPECT_EQ(file.userTextFileContent(0), zek::Str());
        EXPECT_EQ(asserts.count(), 3u);
        EXPECT_TRUE(asserts.saw("m_qmfxAccess"));
    }

    ASSERT_TRUE(create(file));
    EXPECT_FALSE(file.addUserTextFile("", "abc"));
    EXPECT_FALSE(file.addUserTextFile("notes", ""));
    EXPECT_EQ(takeErrors(),
              (std::vector<std::string>{"Given file name string was empty.", "Given file content string was empty."}));
    // These names cover both path separators, parent folders and control characters, including
    // U+0085 and U+009B from the C1 range. The last literal is split so that the 2 is not read as
    // a further digit of \x9b.
    for (const wchar_t* name :
         {L"sub\\notes", L"sub/notes", L"..", L"..\\..\\up", L"bell\a", L"new\nline", L"next\x85line", L"csi\x9b" L"2J"}) {
        EXPECT_FALSE(file.addUserTextFile(zek::Str(name), "abc"));
        const std::vector<std::string> errors = takeErrors();
        // The size is asserted first because errors[0] below would be out of range on an empty
        // list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("Invalid user text file name", 0), 0u) << errors[0];
    }
    ASSERT_TRUE(file.close());
    // The refusals do not spoil the session: close() succeeds and the archive holds no user text.
    EXPECT_TRUE(userDataEntries().empty());
}

TEST_F(UserTextTest, NamesNoWriterCouldGiveAreSkippedWithAWarning)
{
    {
        File file;
        ASSERT_TRUE(create(file));
        ASSERT_TRUE(file.addUserTextFile("ok", "1"));
        ASSERT_TRUE(file.close());
    }
    // Entries that Python's zipfile adds: names that forge log lines, hide
    // behind C1 controls or climb out of the folder; and one whose stored name
    // holds a NUL (zipfile cuts names there, so its bytes are patched in both
    // headers: a name that our text would end at the NUL).
    const RunResult r = Python(m_dir,
                               "import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                               "    for name in ['forged\\nERROR: by file \\x1b[2J', 'next\\x85line', '..', 'a#b']:\n"
                               "        z.writestr('UserData/' + name + '.txt', 'x')\n"
                               "data = open(sys.argv[1], 'rb').read()\n"
                               "assert data.count(b'UserData/a#b.txt') == 2\n"
                               "open(sys.argv[1], 'wb').write(data.replace(b'UserData/a#b.txt', b'UserData/a\\0b.txt'))\n",
                               {m_path});
    // The script's own assert also ends up here as a non-zero exit code, if the name is not found
    // exactly twice. Its patch swaps one byte for one byte, so name lengths and offsets in the
    // archive stay valid.
    ASSERT_EQ(r.rc, 0) << r.out;
    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    // Drops whatever opening reported, so that the warnings counted below come from the calls
    // after it.
    takeErrors();
    qdltest::CaptureLogger storage("zek.qdl.unstruct.qmfx");
    // Of the five entries only "ok" is listed, so skipped names take up no index.
    ASSERT_EQ(file.userTextFileCount(), 1u);
    EXPECT_EQ(file.userTextFileName(0), zek::Str("ok"));
    EXPECT_EQ(file.userTextFileContent(0), zek::Str("1"));
    // The NUL is shown as a backslash and a zero, and this entry is reported by the storage logger
    // rather than among the warnings below.
    EXPECT_EQ(storage.messages(),
              std::vector<std::string>{"Entry 'UserData/a\\0b.txt' skipped: its name holds a NUL character."});
    const std::vector<std::string> warnings = takeErrors();
    // Four bad names were added; the one with the NUL is reported above, which leaves three.
    // Count, name and content were all asked for, yet each name is warned about once.
    ASSERT_EQ(warnings.size(), 3u);
    for (const std::string& w : warnings) EXPECT_EQ(w.rfind("User text file 'UserData", 0), 0u) << w;
    EXPECT_TRUE(file.close());
}

TEST_F(UserTextTest, ReadOnlyFileRefusesAndAppendReplaces)
{
    {
        File file;
        ASSERT_TRUE(create(file));
        ASSERT_TRUE(file.addUserTextFile("log", "old"));
        ASSERT_TRUE(file.close());
    }
    {
        File file;
        ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
        // open() gives a file that can be read but not added to, so the call fails and logs an
        // error; openForAppend() below accepts the same name.
        EXPECT_FALSE(file.addUserTextFile("more", "x"));
        EXPECT_TRUE(logged("Error writing the user file to the QMFx file."));
    }
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(m_path.c_str())));
        ASSERT_TRUE(file.addUserTextFile("log", "new"));
        ASSERT_TRUE(file.addUserTextFile("more", "x"));
        ASSERT_TRUE(file.close());
    }
    // Adding "log" again leaves a single log.txt, which now holds the new text.
    EXPECT_EQ(userDataEntries(), (std::vector<std::string>{"UserData/log.txt", "UserData/more.txt"}));
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/log.txt"), std::string("new\0", 4));
}

// Names ignore letter case, as every entry's: a text added under the name of
// another in another case replaces it, in the session and across appends,
// with a warning naming the text it replaces.
TEST_F(UserTextTest, ANameInAnotherCaseReplacesTheTextWithAWarning)
{
    {
        File file;
        ASSERT_TRUE(create(file));
        ASSERT_TRUE(file.addUserTextFile("Notes", "first"));
        // Clears earlier messages so that the next check sees only what the replacement reports.
        takeErrors();
        ASSERT_TRUE(file.addUserTextFile("notes", "second"));
        EXPECT_EQ(takeErrors(), std::vector<std::string>{"User text file 'notes' replaces the user text file 'Notes': "
                                                         "names of user text files ignore letter case."});
        ASSERT_TRUE(file.addUserTextFile("notes", "third"));  // the same name: no word
        ASSERT_TRUE(file.addUserTextFile("Log", "x"));
        EXPECT_EQ(takeErrors(), std::vector<std::string>());
        ASSERT_TRUE(file.close());
    }
    {
        File file;
        ASSERT_TRUE(file.openForAppend(zek::Str(m_path.c_str())));
        takeErrors();
        // The warning names "notes", the spelling stored by the last add of the first session, so
        // the comparison also works against names read from the archive.
        ASSERT_TRUE(file.addUserTextFile(zek::Str(L"NOTES"), "fourth"));
        EXPECT_EQ(takeErrors(), std::vector<std::string>{"User text file 'NOTES' replaces the user text file 'notes': "
                                                         "names of user text files ignore letter case."});
        ASSERT_TRUE(file.close());
    }
    std::vector<std::string> entries = userDataEntries();
    std::sort(entries.begin(), entries.end());
    // The entry takes the spelling of the latest add: Notes, then notes, then NOTES. Sorting is by
    // byte, which puts L before N.
    EXPECT_EQ(entries, (std::vector<std::string>{"UserData/Log.txt", "UserData/NOTES.txt"}));
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/NOTES.txt"), std::string("fourth\0", 7));
}

// Texts that Python's zipfile writes have no terminator: each reads whole; the
// SDK's own, stored with one, read as they did, by the SDK and by zipfile.
TEST_F(UserTextTest, TextsOfAnotherZipToolReadWithTheirLastCharacter)
{
    {
        File file;
        ASSERT_TRUE(create(file));
        ASSERT_TRUE(file.addUserTextFile("sdk", zek::Str(L"Gr\u00fc\u00dfe \u2603")));
        ASSERT_TRUE(file.addUserTextFile("one", "x"));
        ASSERT_TRUE(file.close());
    }
    // Each case gives an entry name, the content as Python source and the text expected back.
    // Backslashes are doubled so that Python, not C++, resolves the escapes. A one-letter text
    // would come back empty if the last character were taken for a terminator.
    const struct {
        const char* name;
        const char* bytes;  // a Python bytes literal, as zipfile stores it
        std::wstring read;
    } cases[] = {
        {"plain", "b'abc'", L"abc"},
        {"single", "b'x'", L"x"},
        {"utf8", "'Gr\\u00fc\\u00dfe \\u2603'.encode()", L"Gr\u00fc\u00dfe \u2603"},
        {"newline", "b'line\\n'", L"line\n"},
        {"terminated", "b'abc\\0'", L"abc"},
        {"zero inside", "b'ab\\0cd'", L"ab"},  // the text ends at its first zero
    };
    std::string script = "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'a') as z:\n";
    // Adds one indented line per case to the with block, such as z.writestr('UserData/plain.txt',
    // b'abc').
    for (const auto& c : cases)
        script += std::string("    z.writestr('UserData/") + c.name + ".txt', " + c.bytes + ")\n";
    const RunResult r = Python(m_dir, script, {m_path});
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/sdk.txt"), "Gr\xc3\xbc\xc3\x9f" "e \xe2\x98\x83" + std::string(1, '\0'));
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/one.txt"), std::string("x\0", 2));

    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str())));
    // The two SDK texts come first and the cases follow in table order, so case i is found at
    // index 2 + i.
    ASSERT_EQ(file.userTextFileCount(), 2u + std::size(cases));
    EXPECT_EQ(file.userTextFileContent(0).toStdWString(), L"Gr\u00fc\u00dfe \u2603");
    EXPECT_EQ(file.userTextFileContent(1), zek::Str("x"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(file.userTextFileName(2 + i), zek::Str(cases[i].name));
        EXPECT_EQ(file.userTextFileContent(2 + i).toStdWString(), cases[i].read) << cases[i].name;
    }
    EXPECT_TRUE(takeErrors().empty());
}

// Only letters that Unicode pairs as cases are one name: İ (whose small
// letter is i) and ı (whose capital is I) are two names, and neither is i or
// I; i and I are one. Names another tool stored apart stay apart.
TEST_F(UserTextTest, NamesAreOneOnlyWhereUnicodePairsTheirLetters)
{
    {
        File file;
        ASSERT_TRUE(create(file));
        ASSERT_TRUE(file.addUserTextFile(zek::Str(L"\u0130"), "dotted capital"));
        ASSERT_TRUE(file.addUserTextFile(zek::Str(L"\u0131"), "dotless small"));
        ASSERT_TRUE(file.addUserTextFile("I", "capital"));
        // Three adds without a warning show that neither the dotted capital nor the dotless small
        // letter was matched with "I".
        EXPECT_EQ(takeErrors(), std::vector<std::string>());
        ASSERT_TRUE(file.addUserTextFile("i", "small"));
        EXPECT_EQ(takeErrors(), std::vector<std::string>{"User text file 'i' replaces the user text file 'I': names of "
                                                         "user text files ignore letter case."});
        ASSERT_TRUE(file.close());
    }
    std::vector<std::string> entries = userDataEntries();
    std::sort(entries.begin(), entries.end());
    // Four adds leave three entries, since "i" took the place of "I". U+0130 and U+0131 are stored
    // as C4 B0 and C4 B1, which sort after the ASCII letter.
    EXPECT_EQ(entries, (std::vector<std::string>{"UserData/i.txt", "UserData/\xc4\xb0.txt", "UserData/\xc4\xb1.txt"}));
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/\xc4\xb0.txt"), std::string("dotted capital\0", 15));
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/\xc4\xb1.txt"), std::string("dotless small\0", 14));

    // Names kept apart before stay apart: Ϊ and ϊ, ſ and s, the Kelvin sign
    // and k, µ and μ, ς and σ.
    const RunResult r = Python(m_dir,
                               "import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                               "    for n in ['\\u03aa', '\\u03ca', '\\u017f', 's', '\\u212a', 'k', '\\u00b5', "
                               "'\\u03bc', '\\u03c2', '\\u03c3']:\n"
                               "        z.writestr('UserData/' + n + '.txt', 'text ' + n)\n",
                               {m_path});
    ASSERT_EQ(r.rc, 0) << r.out;
    File file;
    ASSERT_TRUE(file.openForAppend(zek::Str(m_path.c_str())));
    // Three entries from the first session plus ten from the script.
    ASSERT_EQ(file.userTextFileCount(), 13u);
    // Contents are matched by name rather than by index. The script stored "text " plus the name,
    // so the last branch would show two of its names being merged or swapped.
    for (size_t i = 0; i < file.userTextFileCount(); ++i) {
        const std::wstring name = file.userTextFileName(i).toStdWString();
        const std::wstring content = file.userTextFileContent(i).toStdWString();
        if (name == L"\u0130") EXPECT_EQ(content, L"dotted capital");
        else if (name == L"\u0131") EXPECT_EQ(content, L"dotless small");
        else if (name == L"i") EXPECT_EQ(content, L"small");
        else EXPECT_EQ(content, L"text " + name);
    }
    // Each stays its own text when written again.
    ASSERT_TRUE(file.addUserTextFile(zek::Str(L"\u0131"), "dotless again"));
    ASSERT_TRUE(file.addUserTextFile(zek::Str(L"\u03c2"), "final sigma again"));
    EXPECT_EQ(takeErrors(), std::vector<std::string>());
    ASSERT_TRUE(file.close());
    // Both adds used names already present, so they replaced two texts and the count stays at 13.
    EXPECT_EQ(userDataEntries().size(), 13u);
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/\xc4\xb0.txt"), std::string("dotted capital\0", 15));
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/\xc4\xb1.txt"), std::string("dotless again\0", 14));
    // The sigma entry still has its text and no terminator, so neither the append nor the new
    // final sigma rewrote it.
    EXPECT_EQ(ZipEntry(m_dir, m_path, "UserData/\xcf\x83.txt"), "text \xcf\x83");
}

TEST_F(UserTextTest, PasswordProtectedFileRoundTrips)
{
    FileSettings settings;
    settings.password = "s3cret";
    {
        File file;
        ASSERT_TRUE(create(file, settings));
        ASSERT_TRUE(file.addUserTextFile("notes", zek::Str(L"caf\u00e9")));
        ASSERT_TRUE(file.close());
    }
    // An independent check that the password opens the archive, run only where 7z is installed.
    // Its t command tests the entries, and -p takes the password with no space between.
    if (HaveTool("7z")) {
        const RunResult r = Shell("7z t -ps3cret '" + m_path + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
    }
    File file;
    ASSERT_TRUE(file.open(zek::Str(m_path.c_str()), "s3cret"));
    ASSERT_EQ(file.userTextFileCount(), 1u);
    EXPECT_EQ(file.userTextFileContent(0), zek::Str(L"caf\u00e9"));
}

} // namespace

} // namespace test_zekqmfxUserText
