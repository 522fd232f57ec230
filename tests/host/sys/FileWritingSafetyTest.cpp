// What the host's writer does with targets a hostile or unlucky user gives it: it replaces
// regular files only, keeps who owns them, fits beside any name, and never leaves a
// temporary file behind once the process is done with it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <latch>
#include <memory>
#include <plovdex_test/StagedFaults.hpp>
#include <string>
#include <thread>
#include <vector>
#include <zavrel/files/AtomicFileWriter.hpp>
#include <zavrel/files/Files.hpp>
#include <zavrel/files/Temporaries.hpp>
#include <zavrel/system/Background.hpp>
#include <zavrel/system/Parallel.hpp>

#include "ScopedThreads.hpp"
#include "SysTestSupport.hpp"

namespace {

using PlovdexTest::kNobody;
using PlovdexTest::kNoGroup;
using Zavrel::Files::AtomicFileWriter;
using Zavrel::SysTest::LogCapture;
using Zavrel::SysTest::ReadBytes;
using Zavrel::SysTest::TempDirectory;
using Zavrel::SysTest::WriteBytes;
using Step = AtomicFileWriter::Step;

int WriteThroughHost(const std::string& path, const std::string& line) {
    int handle = -1;
    const int opened =
        CFI_open_file(path.c_str(), CFI_ACCESS_WRITE, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle);
    if (opened != 0) return opened;
    CFI_write_line(handle, Zavrel::UString(line));
    return CFI_close_file(&handle, 0);
}

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Targets that exist and are no regular file: each is refused with the step and errno a caller
// can name, one log line says what it is, and it stays what it was.
struct NotAFileCase {
    const char* what;
    mode_t type;
    int error;
    const char* logged;
};

class WriterNotAFileTest : public testing::TestWithParam<NotAFileCase> {};

TEST_P(WriterNotAFileTest, IsRefusedAndLeftAsItIs) {
    const NotAFileCase& c = GetParam();
    TempDirectory dir;
    const std::string target = dir.Path("out.csv");
    switch (c.type) {
        case S_IFDIR:
            ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
            break;
        case S_IFIFO:
            ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
            break;
        case S_IFCHR: {
            std::string why;
            if (!PlovdexTest::MayActAsRoot(why)) GTEST_SKIP() << why;
            // The null device's numbers, in a scratch folder: what "--save /dev/null" meets.
            ASSERT_EQ(::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
            break;
        }
    }
    LogCapture log;
    std::unique_ptr<AtomicFileWriter> writer;
    AtomicFileWriter::Failure failure;
    EXPECT_EQ(AtomicFileWriter::Open(target, writer, AtomicFileWriter::Reporting::Log, &failure),
              c.error);
    EXPECT_EQ(writer, nullptr);
    EXPECT_EQ(failure.step, Step::NotAFile);
    EXPECT_EQ(failure.type, c.type);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_mode & S_IFMT, c.type);
    if (c.type == S_IFCHR) {
        EXPECT_EQ(after.st_rdev, makedev(1, 3));
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriterNotAFileTest,
    testing::Values(
        NotAFileCase{"folder", S_IFDIR, EISDIR,
                     "it is a folder, not a regular file, and is left as it is"},
        NotAFileCase{"named pipe", S_IFIFO, EINVAL, "it is a named pipe, not a regular"},
        NotAFileCase{"device", S_IFCHR, EINVAL, "it is a character device, not a regular"}),
    Zavrel::SysTest::NameByWhat());

TEST(WriterLinkTest, ALinkToNothingIsRefusedAndNothingIsCreatedWhereItPoints) {
    TempDirectory dir;
    const std::string link = dir.Path("out.csv");
    ASSERT_EQ(::symlink(dir.Path("planted.csv").c_str(), link.c_str()), 0);
    LogCapture log;
    std::unique_ptr<AtomicFileWriter> writer;
    AtomicFileWriter::Failure failure;
    EXPECT_EQ(AtomicFileWriter::Open(link, writer, AtomicFileWriter::Reporting::Log, &failure),
              ENOENT);
    EXPECT_EQ(failure.step, Step::BrokenLink);
    EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.csv"});
}

// Names up to the longest a folder takes, also where the temporary name has to be cut short,
// and where it would be cut inside a character of several bytes.
TEST(WriterNameTest, EveryLegalNameCanBeWrittenAndReplaced) {
    TempDirectory dir;
    const std::string two_byte = "\xC3\xA4";  // a-umlaut
    for (const std::string& name :
         {std::string("a.csv"), std::string(247, 'n') + ".csv", std::string(251, 'n') + ".csv",
          std::string(246, 'n') + two_byte + ".tsv", std::string(255, 'n')}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const std::string path = dir.Path(name);
        ASSERT_EQ(WriteThroughHost(path, "old"), 0);
        ASSERT_EQ(WriteThroughHost(path, "new"), 0);
        EXPECT_EQ(ReadBytes(path), "new\n");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
}

TEST(WriterModeTest, PrivateAndSetIdModesOfTheCallersOwnFileStay) {
    TempDirectory dir;
    const std::string target = dir.Path("out.csv");
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{04755}, mode_t{02750}}) {
        SCOPED_TRACE(mode);
        WriteBytes(target, "old\n");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_EQ(WriteThroughHost(target, "new"), 0);
        EXPECT_EQ(StatOf(target).st_mode & 07777, mode);
        EXPECT_EQ(ReadBytes(target), "new\n");
    }
}

// Root replacing a file of another user gives it back to that user, set-id bits and all:
// otherwise its owner could no longer read it, or a set-user-id program of the user's would
// become one of root's.
TEST(WriterOwnerTest, RootKeepsTheOwnerGroupAndModeOfAnotherUsersFile) {
    std::string why;
    if (!PlovdexTest::MayActAsRoot(why)) GTEST_SKIP() << why;
    TempDirectory dir;
    const std::string target = dir.Path("out.csv");
    for (const mode_t mode : {mode_t{0600}, mode_t{04755}, mode_t{06750}}) {
        SCOPED_TRACE(mode);
        WriteBytes(target, "old\n");
        ASSERT_EQ(::chown(target.c_str(), kNobody, kNoGroup), 0);
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_EQ(WriteThroughHost(target, "new"), 0);
        const struct stat after = StatOf(target);
        EXPECT_EQ(after.st_uid, kNobody);
        EXPECT_EQ(after.st_gid, kNoGroup);
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(ReadBytes(target), "new\n");
    }
}

// A user who may write a file of root's (group-writable, in a folder the user may write)
// replaces it with a file of their own: that file must not keep the set-id bits.
TEST(WriterOwnerTest, AFileWhoseOwnerCannotStayLosesItsSetIdBits) {
    std::string why;
    if (!PlovdexTest::MayActAsRoot(why)) GTEST_SKIP() << why;
    TempDirectory dir;
    ASSERT_EQ(::chmod(dir.Root().c_str(), 0777), 0);
    if (PlovdexTest::RunAsNobody([&] { return ::access(dir.Root().c_str(), W_OK | X_OK); }) != 0) {
        GTEST_SKIP() << "the unprivileged user cannot reach the temporary folder (a private "
                        "TMPDIR)";
    }
    const std::string target = dir.Path("tool");
    WriteBytes(target, "old\n");
    ASSERT_EQ(::chown(target.c_str(), 0, kNoGroup), 0);
    ASSERT_EQ(::chmod(target.c_str(), 06775), 0);

    EXPECT_EQ(PlovdexTest::RunAsNobody([&] { return WriteThroughHost(target, "new"); }), 0);

    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNoGroup);  // nobody's own group: it could stay
    EXPECT_EQ(after.st_mode & 07777, 0775u);
    EXPECT_EQ(ReadBytes(target), "new\n");
}

TEST(WriterFullDiskTest, AFullDiskKeepsThePreviousFileAndLeavesNoTemporary) {
    PlovdexTest::SmallFileSystem disk(64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string target = (disk.Root() / "out.csv").string();
    WriteBytes(target, "previous\n");
    std::unique_ptr<AtomicFileWriter> writer;
    ASSERT_EQ(AtomicFileWriter::Open(target, writer, AtomicFileWriter::Reporting::Quiet), 0);
    const std::string block(4096, 'x');
    int error = 0;
    for (int i = 0; i < 1000 && error == 0; ++i) error = writer->Write(block);
    if (error == 0) error = writer->Commit();
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(writer->GetFailure().step, Step::Writing);
    writer.reset();
    EXPECT_EQ(ReadBytes(target), "previous\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(disk.Root())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"out.csv"});
}

// The file a commit replaces is let go of, and the folder synced, after the rename on another
// thread: whatever the target has become meanwhile, the commit neither waits on it nor keeps
// it or the folder open for good.
struct ReplacedCase {
    const char* what;
    mode_t type;  // 0: no target at all
};

class WriterReplacedTest : public testing::TestWithParam<ReplacedCase> {};

bool HoldsOpen(const struct stat& file) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0 && info.st_dev == file.st_dev &&
            info.st_ino == file.st_ino) {
            return true;
        }
    }
    return false;
}

std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

TEST_P(WriterReplacedTest, IsReplacedAndNotKeptOpen) {
    const ReplacedCase& c = GetParam();
    TempDirectory dir;
    const std::string target = dir.Path("out.csv");
    WriteBytes(target, "previous\n");
    std::unique_ptr<AtomicFileWriter> writer;
    ASSERT_EQ(AtomicFileWriter::Open(target, writer), 0);
    ASSERT_EQ(writer->Write("new\n"), 0);
    // What the target is when the commit comes: someone else may have changed it since.
    ASSERT_EQ(::unlink(target.c_str()), 0);
    if (c.type == S_IFREG) WriteBytes(target, "changed meanwhile\n");
    if (c.type == S_IFIFO) {
        ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    }
    std::vector<struct stat> letGo(1);
    ASSERT_EQ(::stat(FolderOf(target).c_str(), &letGo[0]), 0);
    struct stat before {};
    if (c.type != 0 && ::lstat(target.c_str(), &before) == 0) letGo.push_back(before);

    ASSERT_EQ(writer->Commit(), 0);
    writer.reset();

    EXPECT_EQ(ReadBytes(target), "new\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.csv"});
    for (const struct stat& file : letGo) {
        // Closed soon after, not at once; a descriptor never closed fails after the wait.
        for (int wait = 0; wait < 1000 && HoldsOpen(file); ++wait) ::usleep(10'000);
        EXPECT_FALSE(HoldsOpen(file));
    }
}

std::size_t DescriptorsOf(const struct stat& file) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0 && info.st_dev == file.st_dev &&
            info.st_ino == file.st_ino) {
            ++count;
        }
    }
    return count;
}

// The cached pages of a large file that was replaced go once the writer lets go of it; whoever
// still reads it reads all its bytes.
TEST(WriterReplacedLargeTest, AReaderOfTheReplacedFileStillReadsAllOfIt) {
    TempDirectory dir;
    const std::string target = dir.Path("out.csv");
    std::string previous;
    for (int line = 0; previous.size() < (std::size_t{40} << 20); ++line) {
        previous += std::to_string(line) + ",previous\n";
    }
    WriteBytes(target, previous);
    const struct stat file = StatOf(target);
    std::FILE* reader = std::fopen(target.c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    std::unique_ptr<AtomicFileWriter> writer;
    ASSERT_EQ(AtomicFileWriter::Open(target, writer), 0);
    ASSERT_EQ(writer->Write("new\n"), 0);
    ASSERT_EQ(writer->Commit(), 0);
    writer.reset();
    for (int wait = 0; wait < 1000 && DescriptorsOf(file) > 1; ++wait) ::usleep(10'000);
    EXPECT_EQ(DescriptorsOf(file), 1u);

    std::string read(previous.size() + 1, '\0');
    read.resize(std::fread(read.data(), 1, read.size(), reader));
    std::fclose(reader);
    EXPECT_TRUE(read == previous) << read.size() << " bytes read of " << previous.size();
    EXPECT_EQ(ReadBytes(target), "new\n");
}

INSTANTIATE_TEST_SUITE_P(Targets, WriterReplacedTest,
                         testing::Values(ReplacedCase{"regular file", S_IFREG},
                                         ReplacedCase{"named pipe", S_IFIFO},
                                         ReplacedCase{"nothing", 0}),
                         Zavrel::SysTest::NameByWhat());

// The file writer hands the file a commit replaced, held across the rename, to the lane: with
// the lane busy, it is still held when the process ends, and closed before the host goes.
struct Replaced {
    TempDirectory* dir = nullptr;
    struct stat file {};
    bool held = false;  // after the commit, where the file system lets the writer hold it
};
Replaced g_replaced;

void CheckReplacedClosed() {
    const bool open = HoldsOpen(g_replaced.file);
    delete g_replaced.dir;
    // A file system on which the writer holds nothing (a network share) shows nothing here.
    if (g_replaced.held && open) {
        std::fprintf(stderr, "the replaced file is still open\n");
        std::_Exit(1);
    }
}

TEST(WriterEndTest, AReplacedFileStillHeldAtTheEndIsClosedBeforeTheHostGoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(CheckReplacedClosed);
            // One thread for the lane, kept busy past the end.
            Zavrel::System::Parallel::SetThreads(2);
            Zavrel::System::Background::Start(
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
            g_replaced.dir = new TempDirectory;
            const std::string target = g_replaced.dir->Path("out.csv");
            WriteBytes(target, "previous\n");
            ::stat(target.c_str(), &g_replaced.file);
            std::unique_ptr<AtomicFileWriter> writer;
            if (AtomicFileWriter::Open(target, writer) != 0 || writer->Write("new\n") != 0 ||
                writer->Commit() != 0) {
                std::_Exit(2);
            }
            writer.reset();
            g_replaced.held = HoldsOpen(g_replaced.file);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// What a signal handler does before the process ends: every open writer's temporary file goes,
// and the targets keep their content.
TEST(WriterTemporariesTest, RemoveLiveTemporariesTakesEveryOpenTemporaryAndNoTarget) {
    TempDirectory dir;
    WriteBytes(dir.Path("a.csv"), "old a\n");
    std::unique_ptr<AtomicFileWriter> a;
    std::unique_ptr<AtomicFileWriter> b;
    ASSERT_EQ(AtomicFileWriter::Open(dir.Path("a.csv"), a), 0);
    ASSERT_EQ(AtomicFileWriter::Open(dir.Path("b.csv"), b), 0);
    a->Write("new a\n");
    ASSERT_EQ(dir.Names().size(), 3u);  // a.csv and two temporaries

    Zavrel::Files::RemoveLiveTemporaries();

    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.csv"});
    LogCapture log;
    EXPECT_EQ(a->Commit(), ENOENT);
    EXPECT_EQ(ReadBytes(dir.Path("a.csv")), "old a\n");
    b.reset();
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.csv"});
}

// As many writers open at once as threads of a large machine write side by side, and more than
// any fixed table would hold: every temporary file is recorded, also while the record grows on
// several threads at once, and RemoveLiveTemporaries takes them all.
TEST(WriterTemporariesTest, RemoveLiveTemporariesTakesEveryOneOfManyOpenAtOnce) {
    TempDirectory dir;
    constexpr int kThreads = 8;
    constexpr int kEach = 40;
    std::vector<std::vector<std::unique_ptr<AtomicFileWriter>>> writers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&dir, &writers, t] {
            for (int i = 0; i < kEach; ++i) {
                std::unique_ptr<AtomicFileWriter> writer;
                const std::string name = "out-" + std::to_string(t) + "-" + std::to_string(i);
                if (AtomicFileWriter::Open(dir.Path(name), writer) == 0) {
                    writers[t].push_back(std::move(writer));
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const auto& opened : writers) ASSERT_EQ(opened.size(), std::size_t{kEach});
    ASSERT_EQ(dir.Names().size(), std::size_t{kThreads * kEach});

    Zavrel::Files::RemoveLiveTemporaries();

    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

// What a signal handler does while the host's threads go on writing beside it: once
// EndLiveTemporaries has begun no writer creates a temporary file, and none created before it
// is left. Threads open writers and keep them (only the oldest few go, by Abandon, which would
// hide a file left behind); each opens once more after the end and keeps what it got. The exit
// status says what went wrong: 1 temporaries left, 2 an Open after the end that did not fail,
// 3 no line said why, 4 the threads did not start.
int EndWhileThreadsWrite() {
    TempDirectory dir;
    constexpr int kThreads = 8;
    constexpr std::size_t kHeld = 4;
    std::atomic<bool> ended{false};
    std::atomic<int> started{0};
    std::vector<int> after(kThreads, -1);
    std::vector<std::vector<std::unique_ptr<AtomicFileWriter>>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0;; ++i) {
                const bool was_ended = ended.load();
                if (!was_ended && kept[t].size() == kHeld) kept[t].erase(kept[t].begin());
                std::unique_ptr<AtomicFileWriter> writer;
                const std::string name = "out-" + std::to_string(t) + "-" + std::to_string(i);
                const int error = AtomicFileWriter::Open(dir.Path(name), writer,
                                                         AtomicFileWriter::Reporting::Quiet);
                if (writer) kept[t].push_back(std::move(writer));
                if (i == 0) started.fetch_add(1);
                if (was_ended) {
                    after[t] = error;
                    return;
                }
            }
        });
    }
    for (int spins = 0; started.load() < kThreads && spins < 100'000'000; ++spins) {
        std::this_thread::yield();
    }
    const bool all_started = started.load() == kThreads;
    Zavrel::Files::EndLiveTemporaries();
    ended.store(true);
    std::vector<std::string> lines;
    {
        LogCapture log;
        std::unique_ptr<AtomicFileWriter> writer;
        AtomicFileWriter::Open(dir.Path("late"), writer);
        lines = log.Lines();
    }
    for (std::thread& thread : threads) thread.join();
    const std::vector<std::string> left = dir.Names();
    kept.clear();
    if (!left.empty()) return 1;
    for (const int error : after) {
        if (error != ECANCELED) return 2;
    }
    if (lines.size() != 1 ||
        lines[0].find("'" + dir.Path("late") + "' is not written: the process is ending") ==
            std::string::npos) {
        return 3;
    }
    return all_started ? 0 : 4;
}

TEST(WriterTemporariesTest, AfterEndLiveTemporariesNoWriterLeavesATemporary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // For good, so in a process of its own.
    EXPECT_EXIT(std::_Exit(EndWhileThreadsWrite()), testing::ExitedWithCode(0), "");
}

// Two files replaced on a disk that has room for them one after the other, not for both new
// files and both old ones at once: the files replaced are held a while after their rename
// (with the lane kept busy here, until a writer lets them go), and writers side by side first
// fill the disk together. A write that finds the disk full lets go of what is held, and waits
// for its turn while the other writer finishes. Where the files do not fit even so, both
// fail and the old files stay whole. Ten rounds each, as timing would otherwise decide.
struct NearlyFullCase {
    const char* what;
    std::size_t bytes;  // of each new file; each old one has 300 000, the disk 1 MiB
    bool side_by_side;
    int error;  // what each commit gives
};

class WriterNearlyFullDiskTest : public testing::TestWithParam<NearlyFullCase> {};

// Opens, writes and commits `content` (less than the writer buffers: it all goes at Commit).
int WriteAndCommit(const std::string& target, const std::string& content, std::latch* together) {
    std::unique_ptr<AtomicFileWriter> writer;
    int error = AtomicFileWriter::Open(target, writer, AtomicFileWriter::Reporting::Quiet);
    if (error == 0) error = writer->Write(content);
    if (together != nullptr) together->arrive_and_wait();
    return error != 0 ? error : writer->Commit();
}

TEST_P(WriterNearlyFullDiskTest, WritesWhatFitsOneFileAfterTheOther) {
    const NearlyFullCase& c = GetParam();
    {
        const PlovdexTest::SmallFileSystem probe(4096);
        if (!probe.Mounted()) GTEST_SKIP() << probe.Why();
    }
    const Zavrel::SysTest::ScopedThreads lane(2);
    std::promise<void> go;
    const Zavrel::System::Task<void> busy =
        Zavrel::System::Background::Start([gone = go.get_future().share()] { gone.wait(); });
    struct Release {
        std::promise<void>& go;
        const Zavrel::System::Task<void>& busy;
        ~Release() {
            go.set_value();
            busy.wait();
        }
    } release{go, busy};

    const std::string old(300'000, 'o');
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        PlovdexTest::SmallFileSystem disk(std::size_t{1} << 20);
        ASSERT_TRUE(disk.Mounted()) << disk.Why();
        const std::string targets[2] = {(disk.Root() / "a.csv").string(),
                                        (disk.Root() / "c.csv").string()};
        const std::string contents[2] = {std::string(c.bytes, 'a'), std::string(c.bytes, 'c')};
        for (const std::string& target : targets) WriteBytes(target, old);
        int errors[2] = {-1, -1};
        if (c.side_by_side) {
            std::latch together(2);
            std::thread other(
                [&] { errors[1] = WriteAndCommit(targets[1], contents[1], &together); });
            errors[0] = WriteAndCommit(targets[0], contents[0], &together);
            other.join();
        } else {
            for (int i = 0; i < 2; ++i)
                errors[i] = WriteAndCommit(targets[i], contents[i], nullptr);
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(errors[i], c.error) << targets[i];
            EXPECT_TRUE(ReadBytes(targets[i]) == (c.error == 0 ? contents[i] : old)) << targets[i];
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk.Root())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a.csv", "c.csv"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, WriterNearlyFullDiskTest,
                         testing::Values(NearlyFullCase{"one after the other", 300'000, false, 0},
                                         NearlyFullCase{"side by side", 300'000, true, 0},
                                         NearlyFullCase{"too large even one after the other",
                                                        500'000, true, ENOSPC}),
                         Zavrel::SysTest::NameByWhat());

}  // namespace
