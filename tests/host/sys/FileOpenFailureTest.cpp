// Opening what cannot be read or written gives an error code and a log line, never a crash.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include <zavrel/files/Files.hpp>

#include "SysTestSupport.hpp"

namespace {

using Zavrel::SysTest::LogCapture;
using Zavrel::SysTest::TempDirectory;
using Zavrel::SysTest::WriteBytes;

// Checks that CFI_open_file turns a failed open into an errno value, a handle of -1 and one log
// line. The first table names a kind of place, which PathFor turns into a path in a fresh
// temporary folder, or into a fixed system path. The second table takes permissions away from an
// existing file or its folder and checks that the refusal leaves both content and folder listing
// unchanged. Since root passes permission checks, that test has one branch for root and one for
// ordinary users.
enum class Place { Missing, Directory, BelowAFile, EmptyName, Device, NoRoom, MissingDirectory };

struct OpenFailureCase {
    const char* what;
    int access;
    Place place;
    int error;
};

std::string PathFor(const TempDirectory& dir, Place place) {
    switch (place) {
        case Place::Missing: return dir.Path("none.csv");
        case Place::Directory: return dir.Root().string();
        // A plain file stands where the path needs a folder, so the lookup fails with ENOTDIR
        // instead of ENOENT.
        case Place::BelowAFile: WriteBytes(dir.Path("plain"), "x"); return dir.Path("plain/t.csv");
        case Place::EmptyName: return "";
        case Place::Device: return "/dev/null";
        // A directory where nobody, not even root, can create a file.
        case Place::NoRoom: return "/proc/self/out.csv";
        case Place::MissingDirectory: return dir.Path("none/out.csv");
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    return "";
}

class FileOpenFailureTest : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(FileOpenFailureTest, GivesAnErrorCodeAndLogsWhy) {
    const OpenFailureCase& c = GetParam();
    TempDirectory dir;
    const std::string path = PathFor(dir, c.place);
    LogCapture log;
    // Starts at a value other than -1, so the check below proves that a failed open resets the
    // handle.
    int handle = 5;
    EXPECT_EQ(CFI_open_file(path.c_str(), c.access, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle),
              c.error);
    EXPECT_EQ(handle, -1);
    // Stops the test here if nothing was logged, because the next line reads the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("CFI_open_file"), std::string::npos);
}

// The last case pairs an unknown access value with a missing file: the answer is EINVAL, not the
// ENOENT that reading the same path gives.
INSTANTIATE_TEST_SUITE_P(
    Places, FileOpenFailureTest,
    testing::Values(
        OpenFailureCase{"read missing", CFI_ACCESS_READ, Place::Missing, ENOENT},
        OpenFailureCase{"read directory", CFI_ACCESS_READ, Place::Directory, EISDIR},
        OpenFailureCase{"read below a file", CFI_ACCESS_READ, Place::BelowAFile, ENOTDIR},
        OpenFailureCase{"read empty name", CFI_ACCESS_READ, Place::EmptyName, ENOENT},
        // A device need not ever end a line or the file.
        OpenFailureCase{"read device", CFI_ACCESS_READ, Place::Device, EINVAL},
        OpenFailureCase{"write missing directory", CFI_ACCESS_WRITE, Place::MissingDirectory,
                        ENOENT},
        OpenFailureCase{"write directory", CFI_ACCESS_WRITE, Place::Directory, EISDIR},
        // Replacing a device would destroy it.
        OpenFailureCase{"write device", CFI_ACCESS_WRITE, Place::Device, EINVAL},
        OpenFailureCase{"write without room", CFI_ACCESS_WRITE, Place::NoRoom, ENOENT},
        OpenFailureCase{"write empty name", CFI_ACCESS_WRITE, Place::EmptyName, ENOENT},
        OpenFailureCase{"unknown access", 9, Place::Missing, EINVAL}),
    Zavrel::SysTest::NameByWhat());

struct PermissionCase {
    const char* what;
    int access;
    bool on_directory;  // the mode is taken from the directory, else from the file
    mode_t mode;
};

class FilePermissionTest : public testing::TestWithParam<PermissionCase> {};

// Root is never refused, so as root the attempt runs in a child process that has become the
// unprivileged user owning the files.
constexpr uid_t kUnprivileged = 65534;

TEST_P(FilePermissionTest, RefusesAndLeavesTheFileAsItWas) {
    const PermissionCase& c = GetParam();
    TempDirectory dir;
    const std::string target = dir.Path("out.csv");
    WriteBytes(target, "old\n");
    const bool as_root = Zavrel::SysTest::RunningAsRoot();
    if (as_root) {
        // The unprivileged user is made owner of both folder and file, so that only the mode set
        // below can cause the refusal.
        ASSERT_EQ(::chown(dir.Root().c_str(), kUnprivileged, kUnprivileged), 0);
        ASSERT_EQ(::chown(target.c_str(), kUnprivileged, kUnprivileged), 0);
    }
    ASSERT_EQ(::chmod(c.on_directory ? dir.Root().c_str() : target.c_str(), c.mode), 0);
    const auto attempt = [&] {
        int handle = -1;
        return CFI_open_file(target.c_str(), c.access, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle);
    };
    if (as_root) {
        // In this style the child starts the test program afresh and runs this test up to the
        // statement below, with a temporary folder of its own.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child exits with 0 for EACCES, 1 for any other result and 2 if it could not change
        // user. The group is changed first, because after setuid the process may no longer do so.
        // No LogCapture is active here, so the log line goes to standard error, where the last
        // argument looks for it.
        EXPECT_EXIT(
            {
                if (::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0) ::_exit(2);
                ::_exit(attempt() == EACCES ? 0 : 1);
            },
            testing::ExitedWithCode(0), "CFI_open_file");
    } else {
        LogCapture log;
        EXPECT_EQ(attempt(), EACCES);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // Access has to come back before the checks: a file of mode 0 cannot be read by an ordinary
    // user, and nothing can be removed from a folder of mode 0555.
    ASSERT_EQ(::chmod(dir.Root().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    EXPECT_EQ(Zavrel::SysTest::ReadBytes(target), "old\n");
    // The target is alone in its folder, so the refused write left no temporary file beside it.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FilePermissionTest,
    testing::Values(PermissionCase{"unreadable file", CFI_ACCESS_READ, false, 0},
                    PermissionCase{"read-only directory", CFI_ACCESS_WRITE, true, 0555},
                    // Replacing goes through the directory, but the file said no.
                    PermissionCase{"read-only file", CFI_ACCESS_WRITE, false, 0444}),
    Zavrel::SysTest::NameByWhat());

}  // namespace
