#pragma once

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>

namespace Zavrel::CAD {

/// The host's design entities: objects of the design with a tag and a name, which rows can
/// carry as associated objects.
class ZAVREL_HOST_API IEntityObjectProxy {
public:
    /// A new list holding one entity object per tag, in order, for a context tag. A tag that
    /// names no declared entity gives an entity object with the null flag set that still
    /// reports that tag.
    static Rule::CompositeObjectProxy* CreateCompositeObjectProxy(unsigned int context_tag,
                                                                  const Rule::TagVector& tags);
    /// The entity tags of the objects in a list, in order.
    static Rule::TagVector GetEntityTags(const Rule::CompositeObjectProxy* list);

    /// Declares a design entity; raises std::invalid_argument when the tag is 0 or taken.
    static Rule::ObjectProxy* Declare(unsigned int tag, const UString& name);
    /// The declared entity with this tag, or null.
    static Rule::ObjectProxy* Find(unsigned int tag) noexcept;
    /// Forgets every declared entity.
    static void ClearAll();
};

}  // namespace Zavrel::CAD
