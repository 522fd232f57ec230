/*
 * Reads a file or pipe whole into a string within a byte limit, and parses the text of such a
 * limit. The kind of file is checked before opening and again on the open descriptor, then chunks
 * are read until the end or one byte past the limit. Failures return false with a reason.
 */
#include "graph/InputFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "text/RunnerText.hpp"
#include "text/SystemReason.hpp"

namespace Zavrel::Runner {
namespace {

bool Readable(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode); }

std::string TooLarge(std::size_t limit) {
    return Text("plovdex-run::ReasonTooLarge",
                "it holds more than %1 bytes, the most the runner reads (%2 sets another limit)",
                {std::to_string(limit), kInputLimitVariable});
}

// Closes the file however the reading ends.
class OpenFile {
public:
    explicit OpenFile(int fd) noexcept : m_fd(fd) {}
    ~OpenFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const noexcept { return m_fd; }

private:
    int m_fd;
};

}  // namespace

bool ReadInputFile(const std::string& path, std::size_t limit, std::string& content,
                   std::string& reason) {
    // Looked at before it is opened: opening a device can block or act (a tape, a terminal).
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    if (!Readable(info)) {
        reason = FileKindReason(info.st_mode);
        return false;
    }
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0) {
        reason = SystemReason(errno);
        return false;
    }
    // If fstat fails, info is taken to hold what stat found, a readable kind, so errno gives the
    // reason; otherwise the new kind does.
    if (::fstat(file.fd(), &info) != 0 || !Readable(info)) {  // replaced since it was looked at
        reason = Readable(info) ? SystemReason(errno) : FileKindReason(info.st_mode);
        return false;
    }
    // Spares reading a file already known to be too large. A pipe has no such size, and a file can
    // grow, so the loop checks too.
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limit) {
        reason = TooLarge(limit);
        return false;
    }
    content.clear();
    if (S_ISREG(info.st_mode)) content.reserve(static_cast<std::size_t>(info.st_size));
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    for (;;) {
        const std::size_t used = content.size();
        // One byte past the limit tells a source that goes on from one that ends there.
        const std::size_t room = limit - used;
        // With limit 10 and 10 bytes read, room is 0 and one byte is asked for: none means the
        // content fits, one makes 11 and is refused.
        const std::size_t want = room >= kChunk ? kChunk : room + 1;
        content.resize(used + want);
        const ssize_t got = ::read(file.fd(), content.data() + used, want);
        if (got < 0 && errno == EINTR) {
            content.resize(used);
            continue;
        }
        if (got < 0) {
            reason = SystemReason(errno);
            return false;
        }
        content.resize(used + static_cast<std::size_t>(got));
        if (got == 0) return true;
        if (content.size() > limit) {
            content.clear();
            reason = TooLarge(limit);
            return false;
        }
    }
}

std::optional<std::size_t> ParseSize(std::string_view text) {
    std::size_t unit = 1;
    if (!text.empty()) {
        switch (text.back()) {
            case 'K':
                unit = std::size_t{1} << 10;
                break;
            case 'M':
                unit = std::size_t{1} << 20;
                break;
            case 'G':
                unit = std::size_t{1} << 30;
                break;
            default:
                break;
        }
        if (unit != 1) text.remove_suffix(1);
    }
    // A lone "K" leaves no digits and is refused. Eighteen digits stay below 10^18, which a 64-bit
    // size_t holds.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    std::size_t value = 0;
    for (const char c : text) value = value * 10 + static_cast<std::size_t>(c - '0');
    // Dividing the maximum tests for overflow before multiplying. "2K" passes and gives 2 * 1024 =
    // 2048.
    if (value == 0 || value > std::numeric_limits<std::size_t>::max() / unit) return std::nullopt;
    return value * unit;
}

}  // namespace Zavrel::Runner
