/*
 * Queues the callbacks of library initializers and runs them on request. Constructing an
 * initializer adds its callback and destroying it takes the callback out, with both steps noted in
 * the registration journal. RunLibraryInitializers calls those that have not run yet;
 * RerunLibraryInitializers calls them all.
 */
#include <zavrel/system/LibraryInitializer.hpp>

#include <algorithm>
#include <vector>

#include "../rule/RegistrationJournal.hpp"

namespace Zavrel::System {
namespace {

struct Pending {
    LibraryInitializer* initializer;
    LibraryInitializer::Callback callback;
    bool ran;
};

std::vector<Pending>& Queue() {
    static auto* queue = new std::vector<Pending>();  // outlives every plug-in's statics
    return *queue;
}

}  // namespace

LibraryInitializer::LibraryInitializer(Callback callback) : m_callback(callback) {
    Queue().push_back({this, m_callback, false});
    Rule::RecordRegistration("+initializer");
}

LibraryInitializer::~LibraryInitializer() {
    auto& queue = Queue();
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [this](const Pending& p) { return p.initializer == this; }),
                queue.end());
    Rule::RecordRegistration("-initializer");
}

void RunLibraryInitializers() {
    // A callback may construct further initializers; walk by index and re-read the queue.
    for (std::size_t i = 0; i < Queue().size(); ++i) {
        if (Queue()[i].ran) continue;
        // Marked before the call, so a nested run skips this entry, and a callback that throws
        // still counts as run.
        Queue()[i].ran = true;
        Queue()[i].callback();
    }
}

void RerunLibraryInitializers() {
    for (std::size_t i = 0; i < Queue().size(); ++i) {
        // The flag is set but not tested, so a later RunLibraryInitializers does not call these
        // again.
        Queue()[i].ran = true;
        Queue()[i].callback();
    }
}

}  // namespace Zavrel::System
