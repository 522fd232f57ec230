// A table file whose reading fails half way through: nothing is changed and the message is the
// read error, however the file is divided between pieces and threads.
//
// The failure is made by this program's own pread and read, which the host's calls reach before
// the C library's: they fail with EIO from a chosen offset of the file named below, and pass
// everything else on.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <plovdex/no/ind/Table_Utilities.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/LogCapture.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "TableLiterals.hpp"

namespace {

// The file that fails, and the offset from which it does; set by the test before it reads.
char g_failing_path[PATH_MAX] = "";
std::atomic<off_t> g_failing_from{-1};

bool IsFailingFile(int fd) {
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    return std::strcmp(target, g_failing_path) == 0;
}

// How much of a read of `count` bytes at `offset` of `fd` succeeds: everything, or, on the
// failing file, what lies before the failing offset (a read that starts there fails), as a
// disk that fails at one place does.
ssize_t Readable(int fd, off_t offset, std::size_t count) {
    const off_t from = g_failing_from.load();
    if (from < 0 || offset + static_cast<off_t>(count) <= from || !IsFailingFile(fd)) {
        return static_cast<ssize_t>(count);
    }
    return offset >= from ? -1 : static_cast<ssize_t>(from - offset);
}

}  // namespace

// Seen by the host's library before the C library's: the program exports them.
extern "C" __attribute__((visibility("default"))) ssize_t pread(int fd, void* buffer,
                                                                std::size_t count, off_t offset) {
    using Pread = ssize_t (*)(int, void*, std::size_t, off_t);
    static const auto next = reinterpret_cast<Pread>(::dlsym(RTLD_NEXT, "pread"));
    const ssize_t readable = Readable(fd, offset, count);
    if (readable < 0) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, static_cast<std::size_t>(readable), offset);
}

extern "C" __attribute__((visibility("default"))) ssize_t read(int fd, void* buffer,
                                                               std::size_t count) {
    using Read = ssize_t (*)(int, void*, std::size_t);
    static const auto next = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t readable = at >= 0 ? Readable(fd, at, count) : static_cast<ssize_t>(count);
    if (readable < 0) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, static_cast<std::size_t>(readable));
}

namespace Zavrel::Table {
namespace {

using Testing::Plain;
using Testing::Rows;
using Testing::Strings;
using Testing::Texts;

class ReadFault : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { System::L10N::SetLanguage("en"); }
    void TearDown() override {
        g_failing_from = -1;
        System::L10N::SetLanguage("");
    }
};

TEST_P(ReadFault, HalfWayThroughTheFileChangesNothingAndSaysTheReadFailed) {
    PlovdexTest::TempDirectory dir;
    const std::string path = (dir.Root() / "failing.csv").string();
    std::string bytes = "id,v\n";
    // An ISO-8859-1 line before the failure is still logged, before the failure is.
    for (int i = 0; i < 200; ++i) bytes += std::to_string(i) + (i == 30 ? ",\xE9\n" : ",x\n");
    PlovdexTest::WriteBytes(path, bytes);
    ASSERT_NE(::realpath(path.c_str(), g_failing_path), nullptr);

    const std::size_t threads = GetParam();
    const std::size_t threads_before = System::Parallel::SetThreads(threads);
    for (const std::size_t piece_bytes : {0u, 7u, 64u, 600u}) {
        const std::size_t pieces_before = Zavrel::Testing::SetLineChunkBytes(piece_bytes);
        g_failing_from = static_cast<off_t>(bytes.size() / 2);
        TableObjectProxyData table("Kept", Texts({"old"}), Rows({{"old cell"}}));
        UString message;
        PlovdexTest::LogCapture log;
        EXPECT_FALSE(Utilities::ReadCSVTSVTable(UString(path), table, message));
        g_failing_from = -1;
        Zavrel::Testing::SetLineChunkBytes(pieces_before);
        EXPECT_EQ(message.str(),
                  "File with given specification could not be read from the operating system.");
        EXPECT_EQ(Plain(table.GetColumns()), Strings{"old"});
        ASSERT_EQ(table.GetRowsStrings().size(), 1u);
        EXPECT_EQ(Plain(table.GetRowsStrings()[0]), Strings{"old cell"});
        ASSERT_EQ(log.Lines().size(), 2u) << "pieces of " << piece_bytes;
        EXPECT_NE(log.Lines()[0].find("line 32 of"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[1].find("reading '" + std::string(g_failing_path) + "' failed"),
                  std::string::npos)
            << log.Lines()[1];
    }
    System::Parallel::SetThreads(threads_before);
}

INSTANTIATE_TEST_SUITE_P(Threads, ReadFault, ::testing::Values(1, 4));

}  // namespace
}  // namespace Zavrel::Table
