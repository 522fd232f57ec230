/*
 * Gives implementations of object types a neutral answer for each optional question, so that a
 * plug-in overrides only what its type supports. Lookups answer null, descriptions answer empty
 * text, and previews and highlighting answer false. Several defaults forward to a sibling method,
 * so overriding one can change another: the user name follows the unique name, the tooltip follows
 * the concise description, and the two Start readers follow their full counterparts.
 */
#include <zavrel/rule/IObjectProxy.hpp>

#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Rule {

// Implementations are made by plug-ins and destroyed by the host: both sides must use the
// host's memory manager.
void* IObjectProxy::operator new(std::size_t size) { return Memory::CppMemory::allocate(size); }
// Must stay paired with the allocation above: memory taken from CppMemory has to go back to it,
// whichever side runs the delete expression.
void IObjectProxy::operator delete(void* p) noexcept { Memory::CppMemory::free(p); }

IObjectProxy::~IObjectProxy() = default;

Property* IObjectProxy::GetProperty(ObjectProxy*, const UString&) const { return nullptr; }
ObjectProxy* IObjectProxy::GetChildObjectProxy(ObjectProxy*, const UString&) const {
    return nullptr;
}
UString IObjectProxy::GetUniqueName() const { return UString(); }
UString IObjectProxy::GetUserName() const { return GetUniqueName(); }
UString IObjectProxy::GetIcon() const { return UString(); }
bool IObjectProxy::PrepareForSave(ObjectProxy*) { return true; }

// The name goes through the UString overload of Print, so a percent sign in it is printed as it
// stands and not read as a format.
bool IObjectProxy::PrintDetails(const ObjectProxy* object, ObjectPrintContext* context) const {
    if (object == nullptr || context == nullptr) return false;
    context->Print(object->GetName());
    return true;
}

UString IObjectProxy::GetConciseDescription(const ObjectProxy*) const { return UString(); }
bool IObjectProxy::GeneratePreview(ObjectProxy*) { return false; }
bool IObjectProxy::RemovePreview(ObjectProxy*) { return false; }
bool IObjectProxy::Highlight(ObjectProxy*) { return false; }
bool IObjectProxy::UnHighlight(ObjectProxy*) { return false; }
void IObjectProxy::OnDelete(ObjectProxy*) {}
bool IObjectProxy::ListInfo(const ObjectProxy*) const { return false; }
void IObjectProxy::Reset() {}
UString IObjectProxy::GetTooltipMessage(const ObjectProxy* object) const {
    return GetConciseDescription(object);
}
UString IObjectProxy::GetTooltipName(const ObjectProxy* object) const {
    return object != nullptr ? object->GetName() : UString();
}
UString IObjectProxy::GetPluralName() const { return UString(); }
// Without knowledge of the type, only the very same object counts as similar; two null pointers
// also compare equal.
bool IObjectProxy::IsSimilar(const ObjectProxy* a, const ObjectProxy* b) const { return a == b; }
bool IObjectProxy::IsValid(const ObjectProxy* object) const {
    return object != nullptr && !object->IsNull();
}
void IObjectProxy::GetPropertiesToUpdate(std::vector<UString>&) const {}
// The byte limit is only a hint, and ignoring it costs time but not correctness:
// ObjectProxy::GetStringPropertyStart cuts a longer text itself.
Property* IObjectProxy::GetPropertyStart(ObjectProxy* object, const UString& name,
                                         std::size_t /*bytes*/) const {
    return GetProperty(object, name);
}
// Ignores the count, so callers asking for the first few children may get the full list.
ObjectProxy* IObjectProxy::GetChildObjectProxyStart(ObjectProxy* object, const UString& name,
                                                    std::size_t /*count*/) const {
    return GetChildObjectProxy(object, name);
}

}  // namespace Zavrel::Rule
