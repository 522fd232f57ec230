#include <zavrel/rule/ValueObjectProxies.hpp>

#include <string>

#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Rule {
namespace {

template <class Value, class Fill>
CompositeObjectProxy* MakeList(Identifier type, unsigned int context_tag, const Value& values,
                               Fill fill) {
    auto* list = new CompositeObjectProxy(type, context_tag, UString());
    for (const auto& value : values) {
        auto* element = new ObjectProxy(type, nullptr, context_tag);
        fill(*element, value);
        list->Append(element);
    }
    return list;
}

const ObjectProxy& ElementOf(const CompositeObjectProxy* list, std::size_t index,
                             ObjectProxy::ValueKind kind, const char* what) {
    const ObjectProxy& element = *list->Elements()[index];
    if (element.GetValueKind() != kind) {
        throw PropertyError("element " + std::to_string(index + 1) + " of the list, " +
                            element.GetName().str() + ", is not " + what);
    }
    return element;
}

void RequireList(const CompositeObjectProxy* list) {
    if (list == nullptr) throw PropertyError("no list to read");
}

}  // namespace

ObjectProxy* StringObjectProxy::CreateObjectProxy(unsigned int context_tag, const UString& value) {
    auto* object = new ObjectProxy(StringObjectProxyTemplate::GetIdentifier(), nullptr, context_tag);
    object->SetHostString(value);
    return object;
}

CompositeObjectProxy* StringObjectProxy::CreateObjectProxy(unsigned int context_tag,
                                                           const UStringVector& values) {
    return MakeList(StringObjectProxyTemplate::GetIdentifier(), context_tag, values,
                    [](ObjectProxy& element, const UString& value) { element.SetHostString(value); });
}

UStringVector StringObjectProxy::GetStrings(const CompositeObjectProxy* list) {
    RequireList(list);
    UStringVector texts;
    texts.reserve(list->Count());
    for (std::size_t i = 0; i < list->Count(); ++i) {
        texts.push_back(ElementOf(list, i, ObjectProxy::ValueKind::String, "a text").GetHostString());
    }
    return texts;
}

ObjectProxy* IntegerObjectProxy::CreateObjectProxy(unsigned int context_tag, int value) {
    auto* object = new ObjectProxy(IntegerObjectProxyTemplate::GetIdentifier(), nullptr, context_tag);
    object->SetHostInteger(value);
    return object;
}

CompositeObjectProxy* IntegerObjectProxy::CreateObjectProxy(unsigned int context_tag,
                                                            const IntVector& values) {
    return MakeList(IntegerObjectProxyTemplate::GetIdentifier(), context_tag, values,
                    [](ObjectProxy& element, int value) { element.SetHostInteger(value); });
}

IntVector IntegerObjectProxy::GetIntegers(const CompositeObjectProxy* list) {
    RequireList(list);
    IntVector values;
    values.reserve(list->Count());
    for (std::size_t i = 0; i < list->Count(); ++i) {
        values.push_back(
            ElementOf(list, i, ObjectProxy::ValueKind::Integer, "an integer").GetHostInteger());
    }
    return values;
}

}  // namespace Zavrel::Rule
