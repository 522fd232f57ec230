/*
 * Defines the factory interface's constructor and destructor, both defaulted.
 */
#include <zavrel/rule/IObjectProxyFactory.hpp>

namespace Zavrel::Rule {

IObjectProxyFactory::IObjectProxyFactory() = default;
IObjectProxyFactory::~IObjectProxyFactory() = default;

}  // namespace Zavrel::Rule
