#include "cli/OutOfMemory.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "cli/RunnerApp.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// Enough to take apart a value of millions of elements. It is address space more than memory:
// the pages are never touched.
constexpr std::size_t kReserveBytes = std::size_t{32} << 20;

// The operator new handler is one for the process, so the reserve it gives back is too.
std::atomic<void*> g_reserve{nullptr};

thread_local const Activity* t_current = nullptr;

void GiveBackReserve() {
    if (void* reserve = g_reserve.exchange(nullptr)) std::free(reserve);
    // The allocation that failed is not tried again: it would only take the reserve.
    throw std::bad_alloc();
}

[[noreturn]] void Terminate() {
    bool out_of_memory = false;
    if (const std::exception_ptr raised = std::current_exception()) {
        try {
            std::rethrow_exception(raised);
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
        } catch (...) {
        }
    }
    if (!out_of_memory) std::abort();
    // Memory may be short still: the message is made if it can be, else written as it is.
    const char* fallback = "plovdex-run: out of memory; the run was stopped\n";
    try {
        const std::string doing = Activity::Current();
        const std::string message = "plovdex-run: " +
                                    (doing.empty() ? Text("plovdex-run::OutOfMemoryStopped",
                                                          "out of memory; the run was stopped")
                                                   : OutOfMemoryMessage(doing)) +
                                    "\n";
        // Nothing is left to tell of a message that cannot be written.
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, message.data(), message.size());
    } catch (...) {
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, fallback, std::strlen(fallback));
    }
    ::_exit(kExitBadInput);
}

}  // namespace

Activity::Activity(const std::function<std::string()>& describe) noexcept
    : m_describe(describe), m_outer(t_current) {
    t_current = this;
}

Activity::~Activity() { t_current = m_outer; }

std::string Activity::Current() { return t_current ? t_current->m_describe() : std::string(); }

std::string OutOfMemoryMessage(const std::string& doing) {
    return Text("plovdex-run::OutOfMemory",
                "out of memory while %1; the run was stopped there (free memory, or raise the "
                "limit on it, and run it again)",
                {doing});
}

std::string OutOfMemoryLeftOutMessage(const std::string& doing) {
    return Text("plovdex-run::OutOfMemoryLeftOut",
                "out of memory while %1; that part was left out, and a file it would have "
                "replaced is unchanged",
                {doing});
}

void KeepMemoryInReserve() noexcept {
    if (g_reserve.load() != nullptr) return;
    void* reserve = std::malloc(kReserveBytes);
    if (reserve != nullptr && g_reserve.exchange(reserve) != nullptr) std::free(reserve);
}

void EndOutOfMemoryQuietly() {
    KeepMemoryInReserve();
    std::set_new_handler(GiveBackReserve);
    std::set_terminate(Terminate);
}

}  // namespace Zavrel::Runner
