/*
 * Builds proxies for host texts and integers, single or as lists, and reads lists back into
 * vectors. The shared templates take everything type-specific from a struct of static members,
 * TextValues or IntegerValues. A text list gets one proxy per element, while an integer list is
 * handed over as one vector. GetIntegers therefore looks for packed numbers first and reads
 * element by element only when there are none.
 */
#include <string>
#include <utility>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>

namespace Zavrel::Rule {
namespace {

// What tells the two host value types apart; everything else they share.
struct TextValues {
    using Vector = UStringVector;
    static constexpr ObjectProxy::ValueKind kKind = ObjectProxy::ValueKind::String;
    static constexpr const char* kWhat = "a text";
    static Identifier Type() noexcept { return StringObjectProxyTemplate::GetIdentifier(); }
    // Takes the text by value so that copied and moved arguments both fit.
    static void Put(ObjectProxy& object, UString value) { object.SetHostString(std::move(value)); }
    static const UString& Take(const ObjectProxy& object) { return object.GetHostString(); }
};

// Must offer the same member names as TextValues, since the templates reach both through them.
struct IntegerValues {
    using Vector = IntVector;
    static constexpr ObjectProxy::ValueKind kKind = ObjectProxy::ValueKind::Integer;
    static constexpr const char* kWhat = "an integer";
    static Identifier Type() noexcept { return IntegerObjectProxyTemplate::GetIdentifier(); }
    static void Put(ObjectProxy& object, int value) { object.SetHostInteger(value); }
    static int Take(const ObjectProxy& object) { return object.GetHostInteger(); }
};

// Value is deduced apart from Values, so forwarding copies an lvalue text and moves an rvalue one.
template <class Values, class Value>
ObjectProxy* MakeOne(unsigned int context_tag, Value&& value) {
    // A host value is made without an implementation, hence the null.
    auto* object = new ObjectProxy(Values::Type(), nullptr, context_tag);
    Values::Put(*object, std::forward<Value>(value));
    return object;
}

template <class Values>
CompositeObjectProxy* MakeList(unsigned int context_tag, const typename Values::Vector& values) {
    auto* list = new CompositeObjectProxy(Values::Type(), context_tag, UString());
    // Each element gets the list's own context tag. An empty vector gives an empty list, not null.
    for (const auto& value : values) list->Append(MakeOne<Values>(context_tag, value));
    return list;
}

// Throws PropertyError for a null list or at the first element of another kind, so a caller gets
// all the values or none.
template <class Values>
typename Values::Vector ReadList(const CompositeObjectProxy* list) {
    if (list == nullptr) throw PropertyError("no list to read");
    typename Values::Vector values;
    values.reserve(list->Count());
    for (std::size_t i = 0; i < list->Count(); ++i) {
        const ObjectProxy& element = *list->Elements()[i];
        if (element.GetValueKind() != Values::kKind) {
            // Positions in the message count from 1: a wrong element at index 0 is reported as
            // element 1.
            throw PropertyError("element " + std::to_string(i + 1) + " of the list, " +
                                element.GetName().str() + ", is not " + Values::kWhat);
        }
        values.push_back(Values::Take(element));
    }
    return values;
}

}  // namespace

ObjectProxy* StringObjectProxy::CreateObjectProxy(unsigned int context_tag, const UString& value) {
    return MakeOne<TextValues>(context_tag, value);
}

ObjectProxy* StringObjectProxy::CreateObjectProxy(unsigned int context_tag, UString&& value) {
    return MakeOne<TextValues>(context_tag, std::move(value));
}

CompositeObjectProxy* StringObjectProxy::CreateObjectProxy(unsigned int context_tag,
                                                           const UStringVector& values) {
    return MakeList<TextValues>(context_tag, values);
}

UStringVector StringObjectProxy::GetStrings(const CompositeObjectProxy* list) {
    return ReadList<TextValues>(list);
}

ObjectProxy* IntegerObjectProxy::CreateObjectProxy(unsigned int context_tag, int value) {
    return MakeOne<IntegerValues>(context_tag, value);
}

CompositeObjectProxy* IntegerObjectProxy::CreateObjectProxy(unsigned int context_tag,
                                                            const IntVector& values) {
    // The explicit copy is a temporary and so selects the rvalue overload; passing values itself
    // would call this same function without end.
    return CreateObjectProxy(context_tag, IntVector(values));
}

// Hands the numbers over as one vector instead of making a proxy for each, which is why
// GetIntegers has a packed path.
CompositeObjectProxy* IntegerObjectProxy::CreateObjectProxy(unsigned int context_tag,
                                                            IntVector&& values) {
    return new CompositeObjectProxy(IntegerValues::Type(), context_tag, std::move(values));
}

IntVector IntegerObjectProxy::GetIntegers(const CompositeObjectProxy* list) {
    if (list != nullptr) {
        // Returns a copy, so the caller's vector is independent of the list.
        if (const IntVector* numbers = list->PackedIntegers()) return *numbers;
    }
    // Also takes a null list, for which ReadList throws the error.
    return ReadList<IntegerValues>(list);
}

}  // namespace Zavrel::Rule
