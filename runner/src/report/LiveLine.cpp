/*
 * Keeps one status line on stderr up to date while a node runs. NodeStarting records the start
 * time and the counts so far and schedules the first Tick; each Tick prints the line and schedules
 * the next. Stop ends this chain, erases what was shown and waits for the outstanding tick. The
 * observer's calls and the timer meet in the fields guarded by the mutex, with m_running deciding
 * whether a tick may still print.
 */
#include "report/LiveLine.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <zavrel/text/DisplayWidth.hpp>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Clock = std::chrono::steady_clock;
using System::Progress;

// A node that ends within this first second never shows a line.
constexpr Clock::duration kFirstAfter = std::chrono::seconds(1);
constexpr Clock::duration kEvery = std::chrono::milliseconds(250);

// Back to the line's start, and erase to its end.
constexpr const char* kErase = "\r\x1b[K";

// The columns of the terminal, 0 when it does not say.
std::size_t TerminalColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// `text` cut to fit in `columns` less one, so that a line never wraps onto the next, which
// going back to the line's start would leave behind; cut between characters.
std::string Fitted(std::string text, std::size_t columns) {
    // With an unknown width the text is left uncut.
    if (columns == 0) return text;
    // Stops at a width of at most `columns` - 1: on 80 columns, 79 remain.
    while (!text.empty() && Zavrel::Text::DisplayWidth(text) >= columns) {
        // UTF-8 continuation bytes have the form 10xxxxxx. For a last character C3 A9 this loop
        // drops A9 and the pop after it drops C3, so no half character is left.
        while (text.size() > 1 && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
            text.pop_back();
        }
        text.pop_back();
    }
    return text;
}

}  // namespace

LiveLine::LiveLine() {
    if (isatty(STDERR_FILENO) != 0) m_listener.emplace();
}

// The scheduled tick holds `this`, so it must be finished before the members go.
LiveLine::~LiveLine() { Stop(); }

void LiveLine::NodeStarting(const NodeStep& step) {
    if (!m_listener) return;
    // Comes before the lock, since Stop takes the same mutex, which is not recursive.
    Stop();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_running = true;
    m_shown = false;
    m_node = "[" + std::to_string(step.position + 1) + "/" + std::to_string(step.count) + "] " +
             step.node->id + " (" + step.node->kind + ")";
    m_start = Clock::now();
    // Describe is given the difference from these counts, so work of earlier nodes is not shown as
    // this node's.
    m_counts_at_start = Progress::Now();
    m_tick = System::Background::After(kFirstAfter, [this] { Tick(); });
}

void LiveLine::NodeRan(const NodeStep& /*step*/, NodeReport& /*report*/) { Stop(); }

// After NodeRan has stopped the line this finds m_running false and does nothing.
void LiveLine::NodeReported(const NodeStep& /*step*/, const NodeReport& /*report*/) { Stop(); }

void LiveLine::Tick() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running) return;
    const std::string line =
        Fitted("plovdex-run: " +
                   Describe(Clock::now() - m_start, Progress::Now().Since(m_counts_at_start)),
               TerminalColumns());
    // The text is written over the old line and the rest erased after it, so a shorter line leaves
    // no tail of a longer one.
    std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
    std::fflush(stderr);
    m_shown = true;
    m_tick = System::Background::After(kEvery, [this] { Tick(); });
}

void LiveLine::Stop() {
    System::Task<void> tick;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running) return;
        m_running = false;
        if (m_shown) {
            std::fputs(kErase, stderr);
            std::fflush(stderr);
        }
        // The task is taken out under the lock but waited for outside it: a tick under way needs
        // the mutex to finish, and waiting with it held would deadlock.
        tick = m_tick;
        m_tick = System::Task<void>();
    }
    // A tick not yet begun runs here and finds the node ended; one under way is waited for.
    if (tick.valid()) tick.wait();
}

// Reads m_node, so the caller holds the mutex, as Tick does.
std::string LiveLine::Describe(Clock::duration ran, const Progress::Counts& counts) const {
    const double seconds = std::chrono::duration<double>(ran).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    std::string text = Text("plovdex-run::LiveNodeRunning", "%1 running, %2 s", {m_node, time});
    const std::uint64_t read = counts[Progress::Measure::RowsRead];
    const std::uint64_t written = counts[Progress::Measure::RowsWritten];
    const std::uint64_t files = counts[Progress::Measure::FilesWritten];
    const std::uint64_t compared = counts[Progress::Measure::RowsCompared];
    // The first part follows a colon, later ones a comma; with all counts at 0 the text ends after
    // the time.
    std::string separator = ": ";
    const auto add = [&](const std::string& part) {
        text += separator + part;
        separator = ", ";
    };
    if (read > 0) add(Text("plovdex-run::LiveRowsRead", "%1 rows read", {std::to_string(read)}));
    if (written > 0) {
        add(Text("plovdex-run::LiveRowsWritten", "%1 rows written", {std::to_string(written)}));
    }
    if (compared > 0) {
        add(Text("plovdex-run::LiveRowsCompared", "%1 rows compared", {std::to_string(compared)}));
    }
    if (files > 0) {
        add(Text("plovdex-run::LiveFilesWritten", "%1 files written", {std::to_string(files)}));
    }
    // Files are not part of the rate: 3000 rows read and 1000 written in 2.0 s give 2000 rows/s.
    const std::uint64_t rows = read + written + compared;
    if (rows > 0 && seconds > 0) {
        const auto rate = static_cast<std::uint64_t>(static_cast<double>(rows) / seconds);
        add(Text("plovdex-run::LiveRowRate", "%1 rows/s", {std::to_string(rate)}));
    }
    return text;
}

}  // namespace Zavrel::Runner
