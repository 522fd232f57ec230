// Writing files through the host's file functions: the target is replaced whole or not at all.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <zavrel/files/Files.hpp>

#include "SysTestSupport.hpp"

namespace {

using Zavrel::UString;
using Zavrel::SysTest::LogCapture;
using Zavrel::SysTest::ReadBytes;
using Zavrel::SysTest::TempDirectory;
using Zavrel::SysTest::WriteBytes;

// The handle comes back through the reference; the result is 0 or the error code of the open.
int OpenForWriting(const std::string& path, int& handle) {
    return CFI_open_file(path.c_str(), CFI_ACCESS_WRITE, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT,
                         &handle);
}

// The results of the single writes are dropped: the close also returns the error of an earlier
// failed write, as AFailedWriteKeepsTheOldFileAndIsReported checks, so its result stands for the
// whole file.
int WriteFile(const std::string& path, const std::vector<std::string>& lines) {
    int handle = -1;
    if (const int error = OpenForWriting(path, handle); error != 0) return error;
    for (const std::string& line : lines) CFI_write_line(handle, UString(line));
    return CFI_close_file(&handle, 0);
}

class FileWritingTest : public testing::Test {
protected:
    // Must stay ahead of m_target, whose initializer calls m_dir.Path: members are initialized in
    // the order of their declaration.
    TempDirectory m_dir;
    std::string m_target = m_dir.Path("out.csv");
};

TEST_F(FileWritingTest, WritesLinesWithLineFeedsAndReadsThemBack) {
    ASSERT_EQ(WriteFile(m_target, {"A,B", "1,2", "", "\xC3\x84,3"}), 0);
    EXPECT_EQ(ReadBytes(m_target), "A,B\n1,2\n\n\xC3\x84,3\n");
    // The listing also shows that no working file is left beside the target.
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"out.csv"});
}

TEST_F(FileWritingTest, LinesLargerThanTheBufferKeepTheirOrder) {
    // 3 * 2^20 = 3145728 bytes. The short lines around it would land out of place if a large line
    // reached the file ahead of text still waiting in the buffer.
    const std::string huge(3u << 20, 'h');
    ASSERT_EQ(WriteFile(m_target, {"first", huge, "middle", huge, "last"}), 0);
    EXPECT_EQ(ReadBytes(m_target), "first\n" + huge + "\nmiddle\n" + huge + "\nlast\n");
}

TEST_F(FileWritingTest, NothingAppearsBeforeTheCloseAndReplacesTheOldFileWhole) {
    WriteBytes(m_target, "old content\n");
    int handle = -1;
    ASSERT_EQ(OpenForWriting(m_target, handle), 0);
    EXPECT_EQ(CFI_write_line(handle, "new"), 0);
    EXPECT_EQ(ReadBytes(m_target), "old content\n");
    ASSERT_EQ(CFI_close_file(&handle, 0), 0);
    EXPECT_EQ(ReadBytes(m_target), "new\n");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"out.csv"});
}

TEST_F(FileWritingTest, ClosingWithAnotherModeAbandonsTheWrite) {
    WriteBytes(m_target, "old\n");
    int handle = -1;
    ASSERT_EQ(OpenForWriting(m_target, handle), 0);
    CFI_write_line(handle, "new");
    // With 1 in place of 0 the written line is thrown away. Giving up in this way is no error, so
    // the result is still 0.
    EXPECT_EQ(CFI_close_file(&handle, 1), 0);
    EXPECT_EQ(ReadBytes(m_target), "old\n");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"out.csv"});
}

TEST_F(FileWritingTest, KeepsThePermissionsOfTheFileItReplaces) {
    WriteBytes(m_target, "old\n");
    // A new file under the common umask 022 gets 0666 & ~022 = 0644, so a replacement that did not
    // take over the old mode would show.
    ASSERT_EQ(::chmod(m_target.c_str(), 0640), 0);
    ASSERT_EQ(WriteFile(m_target, {"new"}), 0);
    struct stat info {};
    ASSERT_EQ(::stat(m_target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileWritingTest, ASymbolicLinkStaysAndItsFileIsReplaced) {
    const std::string real = m_dir.Path("real.csv");
    WriteBytes(real, "old\n");
    ASSERT_EQ(::symlink(real.c_str(), m_target.c_str()), 0);
    ASSERT_EQ(WriteFile(m_target, {"new"}), 0);
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and report a regular file even if the
    // link survived.
    ASSERT_EQ(::lstat(m_target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBytes(real), "new\n");
}

TEST_F(FileWritingTest, BackslashSeparatorsNameTheSameFile) {
    std::string name = m_target;
    std::replace(name.begin(), name.end(), '/', '\\');
    ASSERT_EQ(WriteFile(name, {"x"}), 0);
    EXPECT_EQ(ReadBytes(m_target), "x\n");
}

// A file size limit makes the writes fail part of the way through, even for root.
class FileSizeLimit {
public:
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
    // ignored the write fails with EFBIG instead. Just the soft limit is lowered, so the
    // destructor may raise it again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_old_handler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_old_handler);
    }

private:
    rlimit m_old {};
    sighandler_t m_old_handler;
};

TEST_F(FileWritingTest, AFailedWriteKeepsTheOldFileAndIsReported) {
    // Longer than the limit of 65536 bytes set below, so it has to be written before the limit
    // applies.
    const std::string old(100000, 'o');
    WriteBytes(m_target, old);
    LogCapture log;
    int handle = -1;
    int first_failure = 0;
    int close_result = 0;
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_EQ(OpenForWriting(m_target, handle), 0);
        const UString line(std::string(1000, 'n'));
        // 3000 lines of 1001 bytes are about 3 MB, far past the 64 KB limit. The writer buffers,
        // so the failure may come many lines after the limit is passed; the loop stops at the
        // first one.
        for (int i = 0; i < 3000 && first_failure == 0; ++i) {
            first_failure = CFI_write_line(handle, line);
        }
        // Every later write reports the same failure.
        EXPECT_EQ(CFI_write_line(handle, "more"), first_failure);
        close_result = CFI_close_file(&handle, 0);
    }
    EXPECT_EQ(first_failure, EFBIG);
    EXPECT_EQ(close_result, EFBIG);
    EXPECT_EQ(ReadBytes(m_target), old);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"out.csv"});
    // The failing write, the one after it and the close all return the error, yet it is logged
    // once.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("left unchanged"), std::string::npos);
}

TEST_F(FileWritingTest, AFailureFoundOnlyAtTheCloseIsReported) {
    WriteBytes(m_target, "old\n");
    LogCapture log;
    int handle = -1;
    int write_result = -1;
    int close_result = 0;
    {
        // The lines fit the writer's buffer, so the failure shows when it is flushed.
        FileSizeLimit limit(10);
        ASSERT_EQ(OpenForWriting(m_target, handle), 0);
        // 28 characters and a line feed make 29 bytes, over the limit of 10, but the write just
        // fills the buffer and returns 0.
        write_result = CFI_write_line(handle, "a line longer than ten bytes");
        close_result = CFI_close_file(&handle, 0);
    }
    EXPECT_EQ(write_result, 0);
    EXPECT_EQ(close_result, EFBIG);
    EXPECT_EQ(ReadBytes(m_target), "old\n");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"out.csv"});
}

}  // namespace
