#include <atomic>
#include <zavrel/system/Progress.hpp>

namespace Zavrel::System {
namespace {

// Each count on a cache line of its own: threads adding to one do not slow those adding to
// another.
struct alignas(64) Counter {
    std::atomic<std::uint64_t> value{0};
};

std::atomic<std::size_t> g_listeners{0};
std::array<Counter, Progress::kMeasures> g_counts;

}  // namespace

Progress::Counts Progress::Counts::Since(const Counts& earlier) const noexcept {
    Counts since;
    for (std::size_t k = 0; k < kMeasures; ++k)
        since.m_values[k] = m_values[k] - earlier.m_values[k];
    return since;
}

void Progress::Add(Measure what, std::uint64_t amount) noexcept {
    // Counts are read only for the sake of showing them: no order with other memory is needed.
    if (g_listeners.load(std::memory_order_relaxed) == 0) return;
    g_counts[static_cast<std::size_t>(what)].value.fetch_add(amount, std::memory_order_relaxed);
}

bool Progress::Listened() noexcept { return g_listeners.load(std::memory_order_relaxed) != 0; }

Progress::Counts Progress::Now() noexcept {
    Counts now;
    for (std::size_t k = 0; k < kMeasures; ++k) {
        now.m_values[k] = g_counts[k].value.load(std::memory_order_relaxed);
    }
    return now;
}

Progress::Listener::Listener() noexcept { g_listeners.fetch_add(1, std::memory_order_relaxed); }

Progress::Listener::~Listener() { g_listeners.fetch_sub(1, std::memory_order_relaxed); }

}  // namespace Zavrel::System
