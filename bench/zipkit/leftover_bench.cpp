// What a writer's open pays for its look for copies that killed closes left
// beside the file: an append (open, one small entry, close) in a folder of
// many other files against one in a folder of its own, and one with such a
// copy beside it while many processes hold many descriptors each, against
// the same alone. The rounds of the cases alternate; medians are compared.
// Last, for the README: the append beside the many files when a file was
// made beside them before it, so that the open reads the folder's names.
// Usage: leftover_bench [other files=100000] [processes=2000] [descriptors=100] [rounds=200] [folder=/tmp]
// Exit code 1 when the first ratio passes 1.5 or the second 10.

#include "ZipKit.h"
#include "detail/ZipCopyName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Die(const std::string& what)
{
    std::fprintf(stderr, "leftover_bench: %s\n", what.c_str());
    std::exit(2);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Die("cannot write " + path);
}

// Children that each hold descriptors open until the bench ends.
class Holders {
public:
    Holders(int processes, int descriptors)
    {
        int gate[2];
        int ready[2];
        if (::pipe(gate) != 0 || ::pipe(ready) != 0)
            Die("pipe");
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = ::fork();
            if (pid < 0)
                Die("fork (" + std::to_string(i) + " processes started)");
            if (pid == 0) {
                ::close(gate[1]);
                ::close(ready[0]);
                for (int k = 0; k < descriptors; ++k)
                    if (::open("/dev/null", O_RDONLY) < 0)
                        ::_exit(1);
                char c = 1;
                (void)!::write(ready[1], &c, 1);
                (void)!::read(gate[0], &c, 1);  // returns at the end of the bench
                ::_exit(0);
            }
            m_children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(ready[1]);
        m_gate = gate[1];
        for (int i = 0; i < processes; ++i) {
            char c;
            if (::read(ready[0], &c, 1) != 1)
                Die("a holder did not start");
        }
        ::close(ready[0]);
    }
    ~Holders()
    {
        ::close(m_gate);
        for (pid_t p : m_children)
            ::waitpid(p, nullptr, 0);
    }

private:
    std::vector<pid_t> m_children;
    int m_gate = -1;
};

// A folder under base with the archive x.qmfx and `others` empty files.
std::string MakeFolder(const std::string& base, const char* name, long others)
{
    const std::string folder = base + "/" + name;
    if (::mkdir(folder.c_str(), 0755) != 0)
        Die("cannot make " + folder);
    for (long i = 0; i < others; ++i) {
        const std::string path = folder + "/out" + std::to_string(i) + ".dat";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            Die("cannot make " + path);
        ::close(fd);
    }
    zipkit::ZipArchive zip;
    if (!zip.Open(folder + "/x.qmfx", zipkit::ZipArchive::zipCreate))
        Die("cannot create the archive in " + folder);
    std::string first = "the first entry\n";
    zipkit::ZipMemFile src(&first[0], first.size());
    zip.AddNewFile(src, "first.txt");
    zip.Close();
    return folder;
}

// One append: open, one small entry, close. Seconds.
double Append(const std::string& folder, long round)
{
    const auto t0 = Clock::now();
    zipkit::ZipArchive zip;
    if (!zip.Open(folder + "/x.qmfx", zipkit::ZipArchive::zipOpen))
        Die("cannot open the archive in " + folder);
    std::string text = "entry of round " + std::to_string(round) + "\n";
    zipkit::ZipMemFile src(&text[0], text.size());
    zip.AddNewFile(src, "e" + std::to_string(round) + ".txt");
    zip.Close();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const long others = argc > 1 ? std::atol(argv[1]) : 100000;
    const int processes = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int descriptors = argc > 3 ? std::atoi(argv[3]) : 100;
    const long rounds = argc > 4 ? std::atol(argv[4]) : 200;
    std::string base = std::string(argc > 5 ? argv[5] : "/tmp") + "/leftover-bench-XXXXXX";
    if (!::mkdtemp(&base[0]))
        Die("cannot make a folder under " + base);

    // The holders first: they share no descriptor of the files below.
    std::printf("starting %d processes holding %d descriptors each\n", processes, descriptors);
    std::fflush(stdout);
    Holders holders(processes, descriptors);
    std::printf("making a folder of %ld other files\n", others);
    std::fflush(stdout);
    const std::string alone = MakeFolder(base, "alone", 0), crowd = MakeFolder(base, "crowd", others),
                      beside = MakeFolder(base, "beside", 0);

    // The copy a close killed at its rename leaves: the archive's bytes under
    // a name of the kit's form, of a process of this host that is gone.
    const pid_t gone = GonePid();
    const std::string copy = beside + "/" + zipkit::detail::CopyNamePrefix("x.qmfx") +
                             zipkit::detail::ThisCopyMaker().substr(0, 16) + "-" + std::to_string(gone) + "-Bench0";

    std::vector<double> tAlone, tCrowd, tBeside;
    for (long r = 0; r < rounds; ++r) {
        tAlone.push_back(Append(alone, r));
        tCrowd.push_back(Append(crowd, r));
        WriteAll(copy, ReadAll(beside + "/x.qmfx"));
        tBeside.push_back(Append(beside, r));
        if (Exists(copy))
            Die("the append did not remove the copy a killed close left");
    }
    // The same folder, with a file made in it before each append: the open
    // reads the folder's names (no limit).
    std::vector<double> tBusy;
    for (long r = 0; r < rounds / 4 + 1; ++r) {
        const std::string made = crowd + "/new" + std::to_string(r) + ".dat";
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            Die("cannot make a file in " + crowd);
        ::close(fd);
        tBusy.push_back(Append(crowd, rounds + r));
    }
    const double a = Median(tAlone), c = Median(tCrowd), b = Median(tBeside), busy = Median(tBusy);
    std::printf("append in a folder of its own:                           %8.3f ms (median of %ld)\n", a * 1e3,
                rounds);
    std::printf("append beside %ld other files:                       %8.3f ms  ratio %6.2f (limit 1.5)\n", others,
                c * 1e3, c / a);
    std::printf("append beside a left copy, %d processes x %d descriptors: %8.3f ms  ratio %6.2f (limit 10)\n",
                processes, descriptors, b * 1e3, b / a);
    std::printf("the same, a file made beside it before each append:  %8.3f ms  ratio %6.2f (no limit)\n",
                busy * 1e3, busy / a);
    std::fflush(stdout);
    if (std::system(("rm -rf '" + base + "'").c_str()) != 0)
        std::fprintf(stderr, "leftover_bench: could not remove %s\n", base.c_str());
    return c / a > 1.5 || b / a > 10 ? 1 : 0;
}
