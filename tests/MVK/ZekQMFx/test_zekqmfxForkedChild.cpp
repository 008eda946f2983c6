// A child forked without exec while its parent has a file open for writing
// never writes that file: when the child destroys the parent's File (as a
// child that returns from main or exits normally does) or closes it, only
// its own descriptors go, and an explicit close says the file was opened by
// another process. The parent goes on writing and its close keeps all it
// wrote; checked for an append in place, one whose close writes the file
// anew, and a create, with the child done before and after the parent's
// close, by the reader and by unzip and Python's zipfile.

#include "ZekQMFxTestModel.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace test_zekqmfxForkedChild {

namespace {

using namespace zek::qmfx;
using namespace qmfxapitest;

enum class Form { inPlace, writtenAnew, created };
enum class Ending { destroyed, closed };

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user texts of the file, "name=length" sorted by name.
std::string Texts(const std::string& path)
{
    File file;
    if (!file.open(zek::Str(path.c_str()))) return "<unreadable>";
    std::map<std::string, size_t> texts;
    for (size_t i = 0; i < file.userTextFileCount(); ++i)
        texts[file.userTextFileName(i).toStdString()] = file.userTextFileContent(i).toStdString().size();
    std::string all;
    for (const auto& [name, length] : texts) all += name + "=" + std::to_string(length) + " ";
    return all;
}

class ForkedChildTest : public ApiTest {
protected:
    // Runs one case; the texts the file holds at the end.
    std::string RunCase(Form form, bool childFirst, Ending ending)
    {
        const std::string path = m_dir.file("forked.qmfx");
        std::filesystem::remove(path);
        if (form != Form::created) {
            File base;
            EXPECT_TRUE(base.create(zek::Str(path.c_str()), FileSettings()));
            Database database(&base, "Model", 0);
            writeModel(database);
            // Replaced below: over 1 MiB of dead bytes makes the close write the file anew.
            EXPECT_TRUE(base.addUserTextFile(
                "big", zek::Str(form == Form::writtenAnew ? randomLetters(2500000, 1).c_str() : "small")));
            EXPECT_TRUE(base.close());
        }
        std::unique_ptr<File> file(new File);
        std::unique_ptr<Database> created;
        if (form == Form::created) {
            EXPECT_TRUE(file->create(zek::Str(path.c_str()), FileSettings()));
            created.reset(new Database(file.get(), "Model", 0));
            writeModel(*created);
        } else {
            EXPECT_TRUE(file->openForAppend(zek::Str(path.c_str())));
            EXPECT_TRUE(file->addUserTextFile("big", "replaced"));
        }
        EXPECT_TRUE(file->addUserTextFile("before", "written before the fork"));

        int go[2];
        EXPECT_EQ(::pipe(go), 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(go[1]);
            char byte;
            if (!childFirst && ::read(go[0], &byte, 1) != 1) _exit(3);
            int rc = 0;
            if (ending == Ending::closed) {
                takeErrors();
                if (file->close()) rc = 1;
                bool said = false;
                for (const std::string& e : takeErrors())
                    said = said || e.find("opened for writing by another process") != std::string::npos;
                if (!said) rc = 2;
            }
            created.reset();
            file.reset();
            _exit(rc);
        }
        ::close(go[0]);
        int status = -1;
        std::string closedBytes;
        if (childFirst) {
            EXPECT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(file->addUserTextFile("after", "written after the fork"));
            EXPECT_TRUE(file->close());
            ::close(go[1]);
        } else {
            EXPECT_TRUE(file->addUserTextFile("after", "written after the fork"));
            EXPECT_TRUE(file->close());
            closedBytes = Bytes(path);
            EXPECT_EQ(::write(go[1], "g", 1), 1);
            ::close(go[1]);
            EXPECT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(closedBytes == Bytes(path)) << "the child changed the file after the parent's close";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        created.reset();
        file.reset();

        File read;
        EXPECT_TRUE(read.open(zek::Str(path.c_str())));
        if (read.databaseCount() == 1) checkModel(*read.database(0));
        read.close();
        expectZipToolsPass(m_dir, path);
        for (const auto& e : std::filesystem::directory_iterator(m_dir.path()))
            EXPECT_NE(e.path().filename().string()[0], '.') << "a copy is left: " << e.path();
        return Texts(path);
    }
};

TEST_F(ForkedChildTest, AChildNeverWritesItsParentsFile)
{
    for (Form form : {Form::inPlace, Form::writtenAnew, Form::created}) {
        for (bool childFirst : {true, false}) {
            for (Ending ending : {Ending::destroyed, Ending::closed}) {
                SCOPED_TRACE(testing::Message() << "form " << int(form) << (childFirst ? ", child first" : ", parent first")
                                                << (ending == Ending::closed ? ", closed" : ", destroyed"));
                const std::string texts = RunCase(form, childFirst, ending);
                EXPECT_EQ(texts, form == Form::created ? "after=22 before=23 " : "after=22 before=23 big=8 ");
            }
        }
    }
}

} // namespace

} // namespace test_zekqmfxForkedChild
