#include <zavrel/system/Background.hpp>

#include "ThreadPool.hpp"

namespace Zavrel::System {

Background::Shared::~Shared() = default;

bool Background::Shared::Claim() noexcept {
    int waiting = kWaiting;
    return m_stage.compare_exchange_strong(waiting, kRunning, std::memory_order_acq_rel);
}

void Background::Shared::Run() noexcept {
    try {
        Call();
    } catch (...) {
        m_error = std::current_exception();
    }
    // Whoever runs the work holds it, so it outlives the waiters' wake-up.
    m_stage.store(kDone, std::memory_order_release);
    m_stage.notify_all();
}

bool Background::Shared::RunUnlessBegun() noexcept {
    if (!Claim()) return false;
    Run();
    return true;
}

void Background::Shared::Wait() noexcept {
    if (Claim()) {
        // The lane lets go of it now, not when a thread comes by: its code may be a plug-in's,
        // unloaded before then.
        if (m_handed) Pool::Instance().Forget(*this);
        Run();
        return;
    }
    for (int stage = m_stage.load(std::memory_order_acquire); stage != kDone;
         stage = m_stage.load(std::memory_order_acquire)) {
        m_stage.wait(stage, std::memory_order_acquire);
    }
}

bool Background::Beside() noexcept {
    try {
        return Pool::Instance().Beside();
    } catch (...) {
        return false;
    }
}

void Background::Hand(std::shared_ptr<Shared> work) {
    work->m_handed = true;  // before any other thread sees it
    Pool::Instance().Hand(std::move(work));
}

void Background::HandAt(std::shared_ptr<Shared> work, std::chrono::steady_clock::time_point due) {
    work->m_handed = true;
    Pool::Instance().HandAt(std::move(work), due);
}

}  // namespace Zavrel::System
