/*
 * Reads a results file back into live objects and keeps them for the run. Load first checks the
 * file as a whole, then gives each stored output to a Restorer, which picks the kind of value by
 * the key it finds and calls itself for list elements and child lists. A value that cannot be
 * rebuilt raises an exception, which Load turns into a problem text before it goes on to the next
 * output. Each object kept is retained once, and released when it is replaced or by Clear.
 */
#include "results/LoadedResults.hpp"

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>

#include "graph/InputFile.hpp"
#include "json/JsonText.hpp"
#include "report/ObjectDescription.hpp"
#include "results/ResultsFormat.hpp"
#include "results/StoredSources.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Json = nlohmann::ordered_json;
using Rule::ObjectProxy;
using Rule::PropertyKind;

// Re-creating objects from stored values. Raises std::runtime_error naming what is wrong.
class Restorer {
public:
    // `list_element`: for a list that is a property of an object, the element type the
    // property's template gives (the plug-in names such a list after its owner's type).
    ObjectProxy* Restore(const Json& stored, std::string_view list_element = {}) {
        if (!stored.is_object())
            Fail(Text("plovdex-run::StoredValueNoObject", "a stored value is not an object"));
        // The first key found decides the kind. The keys are tested with contains because
        // operator[] on a const Json must not be given a missing key. The text made by get lives
        // until the whole call is done, so the view of it stays valid.
        if (stored.contains("string")) {
            return Rule::StringObjectProxy::CreateObjectProxy(
                0, UString(std::string_view(stored["string"].get<std::string>())));
        }
        if (stored.contains("integer")) {
            return Rule::IntegerObjectProxy::CreateObjectProxy(0, StoredInteger(stored["integer"]));
        }
        if (stored.contains("entity")) return RestoreEntity(stored);
        if (stored.contains("list")) return RestoreList(stored, list_element);
        if (stored.contains("type")) return RestoreObject(stored);
        Fail(Text("plovdex-run::StoredValueNoKind",
                  "a stored value has none of the keys string, integer, entity, list, type"));
    }

private:
    [[noreturn]] static void Fail(const std::string& what) { throw std::runtime_error(what); }

    // A stored number as the int it was saved from: a fraction or a number beyond an int is
    // refused, not cut down to another value that a node would then take.
    static int StoredInteger(const Json& value) {
        // Unsigned numbers are tested first because is_number_integer is true for them too, and a
        // value beyond the range of int64_t would wrap in the second branch. In this order
        // 2147483647 is returned, while 2147483648 leaves the chain and reaches Fail.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
                return static_cast<int>(value.get<std::uint64_t>());
            }
        } else if (value.is_number_integer()) {
            const std::int64_t wide = value.get<std::int64_t>();
            if (wide >= INT_MIN && wide <= INT_MAX) return static_cast<int>(wide);
        }
        Fail(Text("plovdex-run::StoredValueNoInteger",
                  "the stored value %1 is not an integer of 32 bits", {value.dump()}));
    }

    // A stored entity tag: an unsigned number of 32 bits, as tags are.
    static unsigned int StoredTag(const Json& value) {
        if (value.is_number_unsigned() && value.get<std::uint64_t>() <= UINT_MAX) {
            return static_cast<unsigned int>(value.get<std::uint64_t>());
        }
        Fail(Text("plovdex-run::StoredTagNoTag",
                  "the stored entity tag %1 is not an unsigned integer of 32 bits",
                  {value.dump()}));
    }

    static ObjectProxy* RestoreEntity(const Json& stored) {
        const unsigned int tag = StoredTag(stored["entity"]);
        // A tag that is already declared gives back that very object, whatever name is stored, so
        // two outputs with one tag share a pointer. Only an unknown tag goes on to Declare, and
        // one without a name, or whose Declare failed, to the plain entity at the end.
        if (ObjectProxy* declared = CAD::IEntityObjectProxy::Find(tag)) return declared;
        if (stored.contains("name")) {
            try {
                return CAD::IEntityObjectProxy::Declare(
                    tag, UString(std::string_view(stored["name"].get<std::string>())));
            } catch (const std::invalid_argument&) {
                // The tag is taken by another object: the entity stays undeclared below.
            }
        }
        Rule::TagVector tags{tag};
        return CAD::IEntityObjectProxy::CreateCompositeObjectProxy(0, tags)->At(0);
    }

    // A list whose elements are not all of the type it declares would reach a node that
    // trusts the declaration: it is refused here, naming the first element that is not.
    ObjectProxy* RestoreList(const Json& stored, std::string_view list_element) {
        // `expected` is what the elements are checked against, `declared` what the list's own type
        // is looked up by. They can differ for a property's list, where the template's element
        // type is the one that counts. When both are empty the elements are taken unchecked.
        const std::string declared = stored.value("element", std::string());
        const std::string expected = list_element.empty() ? declared : std::string(list_element);
        if (!expected.empty() && !Rule::Templates::FindObjectType(expected)) {
            Fail(Text("plovdex-run::UnknownElementType",
                      "the list's elements are said to be of the type %1, which neither the host "
                      "nor a loaded plug-in knows",
                      {Quoted(expected)}));
        }
        std::vector<ObjectProxy*> elements;
        for (const Json& element : stored["list"]) {
            ObjectProxy* restored = Restore(element);
            // A list inside a list answers for its own elements.
            if (!expected.empty() && !AsList(restored) && TypeName(restored) != expected) {
                // The failing element is not in the vector yet, so with two good ones before it
                // size() + 1 names it as number 3.
                Fail(Text("plovdex-run::WrongElementType",
                          "the list's elements are said to be of the type %1, but element "
                          "number %2 is of the type %3",
                          {Quoted(expected), std::to_string(elements.size() + 1),
                           Quoted(TypeName(restored))}));
            }
            elements.push_back(restored);
        }
        Rule::Identifier type;
        if (const Rule::ObjectTypeTemplate* t = Rule::Templates::FindObjectType(declared)) {
            type = t->identifier;
        }
        Rule::CompositeObjectProxy* list = Rule::Factory::CreateCompositeObjectProxy(nullptr, type);
        list->Set(elements);
        return list;
    }

    // Builds the object in the order its implementation needs: the values are stored on the bare
    // proxy, the factory attaches the implementation, OnCreateObjectProxy lets it take them over,
    // and only then are the stored values cleared. Clearing earlier would leave it nothing to
    // read. A type without a factory is refused before an object is made.
    ObjectProxy* RestoreObject(const Json& stored) {
        const std::string name = stored["type"].get<std::string>();
        const Rule::ObjectTypeTemplate* type = Rule::Templates::FindObjectType(name);
        Rule::IObjectProxyFactory* factory =
            type ? Rule::FindObjectProxyFactory(type->identifier) : nullptr;
        if (!factory) {
            Fail(Text("plovdex-run::StoredTypeUnknown",
                      "no loaded plug-in makes objects of the type %1", {Quoted(name)}));
        }
        auto* object = new ObjectProxy(type->identifier, nullptr, 0);
        if (stored.value("null", false)) {
            object->SetNull(true);
            return object;
        }
        // The conditional gives a temporary, not a reference into `stored`; binding it to a const
        // reference keeps it alive to the end of the method.
        const Json& properties =
            stored.contains("properties") ? stored["properties"] : Json::object();
        // The template leads, not the file: a stored key it does not list is ignored, and a
        // property the file lacks is left unset.
        for (const Rule::PropertyTemplate& property : type->properties) {
            if (!properties.contains(property.name.str())) continue;
            const Json& value = properties[property.name.str()];
            switch (property.kind) {
                case PropertyKind::Identifier:
                    break;
                case PropertyKind::String:
                    object->StoreString(property.name,
                                        UString(std::string_view(value.get<std::string>())));
                    break;
                case PropertyKind::Integer:
                    // An integer is kept on the proxy as decimal text, so 42 becomes "42". Going
                    // through StoredInteger first refuses 4.5 or a number out of range instead of
                    // passing it on as text.
                    object->StoreString(
                        property.name,
                        UString(std::string_view(std::to_string(StoredInteger(value)))));
                    break;
                case PropertyKind::StringList: {
                    UStringVector texts;
                    for (const Json& text : value)
                        texts.emplace_back(std::string_view(text.get<std::string>()));
                    object->StoreStrings(property.name, std::move(texts));
                    break;
                }
                case PropertyKind::ObjectList:
                    object->StoreChildList(property.name, Restore(value, property.element_type));
                    break;
            }
        }
        factory->AttachObjectProxy(object);
        if (Rule::IObjectProxy* implementation = object->GetImplementation()) {
            implementation->OnCreateObjectProxy(object);
        }
        object->ClearStoredProperties();
        // Once the row answers from its record, which then takes the source.
        RestoreRowSource(stored, object);
        return object;
    }
};

// Tells the shape from the stored value alone, without asking the restored object. A stored string
// matches none of the branches and keeps the default shape.
ValueShape ShapeOf(const Json& stored) {
    ValueShape shape;
    if (stored.contains("integer")) {
        shape.scalar = ValueShape::Scalar::Integer;
    } else if (stored.contains("entity")) {
        shape = ValueShape{ValueShape::Scalar::Object, "Entity", 0};
    } else if (stored.contains("type")) {
        shape = ValueShape{ValueShape::Scalar::Object, stored["type"].get<std::string>(), 0};
    } else if (stored.contains("list")) {
        const Json& elements = stored["list"];
        // The first element stands for the whole list when it is itself a list: a list of lists of
        // Integer gets ListOf once in the inner call and once here. An empty list has no first
        // element and is typed by its "element" name.
        if (!elements.empty() && elements[0].contains("list")) return ShapeOf(elements[0]).ListOf();
        const std::string element = stored.value("element", std::string());
        if (element == "String") {
            shape.scalar = ValueShape::Scalar::String;
        } else if (element == "Integer") {
            shape.scalar = ValueShape::Scalar::Integer;
        } else {
            shape = ValueShape{ValueShape::Scalar::Object, element, 0};
        }
        return shape.ListOf();
    }
    return shape;
}

// A file of another layout than the one this runner reads would be read wrongly, or half: one
// that names no version this runner knows is refused, saying what it reads instead.
bool KnownVersion(const Json& root, const std::string& path, std::vector<std::string>& problems) {
    // Only an integer will do: 1 and 2 pass, while 3, 2.0 and the text "2" are refused, and dump()
    // shows the refused value in the message.
    const auto version = root.find("version");
    if (version != root.end() && version->is_number_integer() &&
        *version >= kOldestResultsVersion && *version <= kResultsVersion) {
        return true;
    }
    const std::string oldest = std::to_string(kOldestResultsVersion);
    const std::string newest = std::to_string(kResultsVersion);
    if (version == root.end()) {
        problems.push_back(Text("plovdex-run::ResultsNoVersion",
                                "--load %1: the results file does not say its version; this "
                                "runner reads versions %2 to %3; make the file again with --save",
                                {path, oldest, newest}));
    } else {
        problems.push_back(Text("plovdex-run::ResultsVersion",
                                "--load %1: the results file is of version %2, which this runner "
                                "does not read; it reads versions %3 to %4; make the file again "
                                "with --save",
                                {path, version->dump(), oldest, newest}));
    }
    return false;
}

}  // namespace

LoadedResults::~LoadedResults() { Clear(); }

// Gives back the one reference Load took for each slot. The maps are empty afterwards, so a second
// call, such as the destructor's after an early Clear, releases nothing twice.
void LoadedResults::Clear() {
    for (auto& [node, ports] : m_objects) {
        for (auto& [port, object] : ports) object->Release();
    }
    m_objects.clear();
    m_shapes.clear();
    m_reuse = nullptr;
}

// Returns false before anything is added when the file as a whole is unusable. After that a bad
// output costs only itself: of three outputs with the second broken, two are kept, one problem is
// added and the result is false.
bool LoadedResults::Load(const std::string& path, std::vector<std::string>& problems,
                         std::size_t limit) {
    std::string text;
    std::string reason;
    if (!ReadInputFile(path, limit, text, reason)) {
        problems.push_back(Text("plovdex-run::CannotReadResults",
                                "--load %1: the file cannot be read: %2", {path, reason}));
        return false;
    }
    GraphError parse_error;
    const std::optional<Json> root = ParseJson(text, path, parse_error);
    if (!root) {
        problems.push_back(parse_error.Format());
        return false;
    }
    if (!root->is_object() || !root->contains("format") || (*root)["format"] != kResultsFormat ||
        !root->contains("outputs") || !(*root)["outputs"].is_object()) {
        problems.push_back(Text("plovdex-run::NotResults",
                                "--load %1: this is not a results file; make one with --save",
                                {path}));
        return false;
    }
    if (!KnownVersion(*root, path, problems)) return false;
    // When several files are loaded, the last one with this key wins; a file without it leaves the
    // earlier keys in place.
    if (const auto reuse = root->find("reuse"); reuse != root->end()) m_reuse = *reuse;
    Restorer restorer;
    for (const auto& [node, ports] : (*root)["outputs"].items()) {
        for (const auto& [port, stored] : ports.items()) {
            try {
                ObjectProxy* object = restorer.Restore(stored);
                // Retain comes before the old object's Release: a declared entity loaded twice for
                // one output comes back as the same pointer, and releasing first could drop its
                // last reference. On first use the slot is made as null, and there is nothing to
                // release.
                object->Retain();
                if (ObjectProxy*& slot = m_objects[node][port]) slot->Release();
                m_objects[node][port] = object;
                m_shapes[node][port] = ShapeOf(stored);
            } catch (const std::exception& e) {
                problems.push_back(Text("plovdex-run::BadResults",
                                        "--load %1: the output %2 cannot be brought back: %3",
                                        {path, Quoted(node + "." + port), e.what()}));
            }
        }
    }
    return problems.empty();
}

}  // namespace Zavrel::Runner
