/*
 * Asks an implementation at run time whether it is also an IRowSources; null, or one that is not,
 * gives null.
 */
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/IRowSources.hpp>

namespace Zavrel::Rule {

IRowSources::~IRowSources() = default;

const IRowSources* IRowSources::Of(const IObjectProxy* implementation) noexcept {
    return dynamic_cast<const IRowSources*>(implementation);
}

IRowSources* IRowSources::Of(IObjectProxy* implementation) noexcept {
    return dynamic_cast<IRowSources*>(implementation);
}

}  // namespace Zavrel::Rule
