#pragma once

// What the generated interface classes of the object types share: making their list objects and
// walking the lists their readers are given.

#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/Identifier.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Table {

/// A new empty list of `type` objects for the host object of `context_tag` (none when it is 0).
Rule::CompositeObjectProxy* NewObjectList(unsigned int context_tag, const Rule::Identifier& type);

/// A child list as a list object. Anything else is a failed assertion while the checking level
/// is non-zero, and gives null.
Rule::CompositeObjectProxy* AsObjectList(Rule::ObjectProxy* child);

/// Calls `visit` with each element of `list` in order, leaving out elements whose null flag is
/// set. A null list or element is a broken precondition: a failed assertion while the checking
/// level is non-zero, and otherwise passed over rather than dereferenced.
template <class Visit>
void ForEachKeptElement(const Rule::CompositeObjectProxy* list, Visit visit) {
    ZAVREL_ASSERT(list != nullptr);
    if (list == nullptr) {
        return;
    }
    for (Rule::ObjectProxy* element : list->Elements()) {
        ZAVREL_ASSERT(element != nullptr);
        if (element != nullptr && !element->IsNull()) {
            visit(element);
        }
    }
}

}  // namespace Zavrel::Table
