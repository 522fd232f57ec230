#pragma once

#include <cstddef>
#include <vector>
#include <zavrel/HostApi.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/ObjectProxyMap.hpp>

namespace Zavrel::Rule {

/// The inputs of an execution's runs, read in place: the node runs once per element of the
/// lists on its single ports, all of them advancing together, and every other input is the same
/// for each run.
class ZAVREL_HOST_API RunInputs {
public:
    /// A single port that received a list, and that list.
    struct Spread {
        const UString* port;
        CompositeObjectProxy* list;
    };

    /// `inputs` must outlive the object; `spread` names lists among them, of equal lengths.
    RunInputs(const ObjectProxyMap& inputs, std::vector<Spread> spread) noexcept;

    /// How many runs: the lists' length, or 1 when no single port received a list.
    std::size_t Count() const noexcept;
    /// The object on `port` in run `run` (from 0), or null when the port holds none.
    ObjectProxy* Input(std::size_t run, const UString& port) const;
    /// The whole input map of run `run`.
    ObjectProxyMap Inputs(std::size_t run) const;

private:
    const ObjectProxyMap& m_inputs;
    std::vector<Spread> m_spread;
};

}  // namespace Zavrel::Rule
