#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <zavrel/HostApi.hpp>

namespace Zavrel::System {

/// How far the work under way has come, for whoever shows it. Long loops (reading a table
/// file, writing one, filtering or grouping its rows) add what they have done as they go, a chunk
/// or a batch at a time, from whichever thread does it, without knowing who listens; a listener (an
/// application's progress line) reads the counts meanwhile, from any thread.
///
/// - Nobody listening, Add counts nothing, and costs one relaxed load.
/// - Listened to, Add is one relaxed addition: callers add per chunk or batch, never per row.
/// - The counts only grow; a listener keeps the counts it began with and takes differences.
class ZAVREL_HOST_API Progress {
public:
    /// What is counted. Rows compared are those a filter or a grouping looked at, once for
    /// each look.
    enum class Measure : std::size_t { RowsRead, RowsWritten, FilesWritten, RowsCompared };
    static constexpr std::size_t kMeasures = 4;

    /// The counts at one moment.
    class Counts {
    public:
        std::uint64_t operator[](Measure what) const noexcept {
            return m_values[static_cast<std::size_t>(what)];
        }
        /// What was counted from `earlier` to these.
        Counts Since(const Counts& earlier) const noexcept;

    private:
        std::array<std::uint64_t, kMeasures> m_values{};

        friend class Progress;
    };

    /// Adds `amount` to what `what` counts, while someone listens.
    static void Add(Measure what, std::uint64_t amount) noexcept;
    /// Whether someone listens: work whose amount costs something to find asks first.
    static bool Listened() noexcept;
    /// The counts now.
    static Counts Now() noexcept;

    /// Listens while it lives: what the loops add from its making on is counted. Listeners may
    /// live side by side, on any threads.
    class ZAVREL_HOST_API Listener {
    public:
        Listener() noexcept;
        ~Listener();
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;
    };
};

}  // namespace Zavrel::System
