/*
 * Gives each run its inputs: a spread port supplies the list element at the run's index, while the
 * other ports supply the same object every time.
 */
#include <utility>
#include <zavrel/rule/RunInputs.hpp>

namespace Zavrel::Rule {

RunInputs::RunInputs(const ObjectProxyMap& inputs, std::vector<Spread> spread) noexcept
    : m_inputs(inputs), m_spread(std::move(spread)) {}

std::size_t RunInputs::Count() const noexcept {
    // Without spread ports there is one run; otherwise the first list sets the count, and the
    // other lists are read at the same indices.
    return m_spread.empty() ? 1 : m_spread.front().list->Count();
}

ObjectProxy* RunInputs::Input(std::size_t run, const UString& port) const {
    for (const Spread& spread : m_spread) {
        if (*spread.port == port) return spread.list->At(run);
    }
    auto it = m_inputs.find(port);
    return it == m_inputs.end() ? nullptr : it->second;
}

ObjectProxyMap RunInputs::Inputs(std::size_t run) const {
    ObjectProxyMap inputs = m_inputs;
    // Overwrites the copied entry, or adds the port if the shared inputs lack it.
    for (const Spread& spread : m_spread) inputs[*spread.port] = spread.list->At(run);
    return inputs;
}

}  // namespace Zavrel::Rule
