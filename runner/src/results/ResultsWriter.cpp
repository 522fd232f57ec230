/*
 * Writes the outputs of a run as JSON while they are being read from the objects, in the form
 * LoadedResults takes back. Storer turns one object into a value and calls itself for list
 * elements and child lists; StoreOutputs puts the ports of one node around it. Without a
 * RerunMemory the values go straight to the file. With one, a node's outputs are first gathered in
 * a string of limited size, and a node whose outputs do not fit is noted as left out, which the
 * reuse records written last then say.
 */
#include "results/ResultsWriter.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>

#include "json/JsonTextWriter.hpp"
#include "report/ObjectDescription.hpp"
#include "report/OutputFile.hpp"
#include "report/TableSize.hpp"
#include "results/ResultsFormat.hpp"
#include "results/StoredReuse.hpp"
#include "results/StoredSources.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Rule::ObjectProxy;
using Rule::PropertyKind;

// Writes outputs as stored values, one value at a time: a large table goes to the file row by
// row instead of being held as a tree of values first.
class Storer {
public:
    explicit Storer(JsonTextWriter& out) : m_out(out) {}

    // Expects an object, not null; the callers test ports and child lists for that first. Lists
    // are tried before host values, which are each told by a key of their own. What is left is
    // stored by its type name, with either a null flag or its properties.
    void Store(const ObjectProxy* object) {
        if (const Rule::CompositeObjectProxy* list = AsList(object)) return StoreList(*list);
        switch (object->GetValueKind()) {
            case ObjectProxy::ValueKind::String:
                m_out.BeginObject();
                m_out.Key("string");
                m_out.String(object->GetHostString().view());
                return m_out.EndObject();
            case ObjectProxy::ValueKind::Integer:
                m_out.BeginObject();
                m_out.Key("integer");
                m_out.Integer(object->GetHostInteger());
                return m_out.EndObject();
            case ObjectProxy::ValueKind::Entity:
                return StoreEntity(object);
            case ObjectProxy::ValueKind::None:
                break;
        }
        m_out.BeginObject();
        m_out.Key("type");
        m_out.String(TypeName(object));
        if (object->IsNull()) {
            m_out.Key("null");
            m_out.Boolean(true);
            return m_out.EndObject();
        }
        m_out.Key("properties");
        StoreProperties(object);
        StoreRowSource(object, m_out);
        m_out.EndObject();
    }

private:
    void StoreList(const Rule::CompositeObjectProxy& list) {
        m_out.BeginObject();
        m_out.Key("list");
        m_out.BeginArray();
        for (const ObjectProxy* element : list.Elements()) Store(element);
        m_out.EndArray();
        // The name comes from the list and not from its elements, so an empty list keeps its type.
        m_out.Key("element");
        m_out.String(TypeName(&list));
        m_out.EndObject();
    }

    void StoreEntity(const ObjectProxy* object) {
        m_out.BeginObject();
        m_out.Key("entity");
        m_out.Unsigned(object->GetEntityTag());
        // An undeclared tag is stored without a name, and the loader then makes a plain entity of
        // it unless the tag is declared by that time.
        if (const ObjectProxy* declared = CAD::IEntityObjectProxy::Find(object->GetEntityTag())) {
            m_out.Key("name");
            m_out.String(declared
                             ->GetStringProperty(
                                 CAD::EntityObjectProxyTemplate::GetNamePropertyAttributeName())
                             .view());
        }
        m_out.EndObject();
    }

    void StoreProperties(const ObjectProxy* object) {
        const Rule::ObjectTypeTemplate* type =
            Rule::Templates::FindObjectType(object->GetIdentifier());
        m_out.BeginObject();
        Rule::ObjectScope temporaries;  // child lists are made anew for each request
        // A type the templates do not know gives an empty span and so an empty "properties"
        // object.
        for (const Rule::PropertyTemplate& property :
             type ? type->properties : std::span<const Rule::PropertyTemplate>()) {
            switch (property.kind) {
                case PropertyKind::Identifier:
                    break;
                case PropertyKind::String:
                    m_out.Key(property.name.view());
                    m_out.String(object->GetStringProperty(property.name).view());
                    break;
                case PropertyKind::Integer:
                    m_out.Key(property.name.view());
                    m_out.Integer(object->GetIntegerProperty(property.name));
                    break;
                case PropertyKind::StringList:
                    m_out.Key(property.name.view());
                    m_out.BeginArray();
                    for (const UString& text : object->GetStringProperties(property.name)) {
                        m_out.String(text.view());
                    }
                    m_out.EndArray();
                    break;
                case PropertyKind::ObjectList:
                    if (const ObjectProxy* child = object->GetChildObjectProxy(property.name)) {
                        m_out.Key(property.name.view());
                        Store(child);
                    }
                    break;
            }
        }
        m_out.EndObject();
    }

    JsonTextWriter& m_out;
};

// Thrown by the sink in StoredWithin to leave all the nested Store calls that are open at once; it
// is caught there, so the callers of StoredWithin do not see it.
struct TooLargeToStore {};

void StoreOutputs(Storer& storer, JsonTextWriter& out, const Rule::ObjectProxyMap& objects) {
    out.BeginObject();
    for (const auto& [port, object] : objects) {
        // A port without an object is left out entirely, so it is absent after loading.
        if (!object) continue;
        out.Key(port.view());
        storer.Store(object);
    }
    out.EndObject();
}

// The cells of the tables among the outputs, as their descriptions give them: what storing them
// would cost is known before a Row object is made.
std::size_t CellsOf(const ObjectProxy* object) {
    if (const Rule::CompositeObjectProxy* list = AsList(object)) {
        // A list of numbers holds them without an object each: count it as it is.
        if (list->PackedIntegers() != nullptr) return list->Count();
        std::size_t cells = 0;
        for (const ObjectProxy* element : list->Elements()) cells += CellsOf(element);
        return cells;
    }
    // A table of 1000 rows and 6 columns counts as 6000; an object that is no table counts as one
    // cell.
    const std::optional<TableSize> size = TableSizeOf(object);
    return size ? size->rows * size->columns : 1;
}

// A stored cell takes a line of its own: at least this many bytes.
constexpr std::size_t kStoredCellBytes = 8;

}  // namespace

// A cheap estimate made before any text: 16 MiB at 8 bytes a cell allows 2097152 cells, so 200000
// rows of 10 columns pass and 300000 rows of 7 (2100000 cells) do not. Dividing the limit, rather
// than multiplying the cells, cannot overflow. A true is no promise that the text will fit.
bool WorthStoring(const Rule::ObjectProxyMap& outputs, std::size_t most_stored) {
    std::size_t cells = 0;
    for (const auto& [port, object] : outputs) cells += object ? CellsOf(object) : 0;
    return cells <= most_stored / kStoredCellBytes;
}

namespace {

// The outputs as stored values, or nothing when they take more than `most`.
std::optional<std::string> StoredWithin(const Rule::ObjectProxyMap& objects, std::size_t most) {
    if (!WorthStoring(objects, most)) return std::nullopt;
    std::string text;
    JsonTextWriter out([&text, most](std::string_view piece) {
        // The size is tested before the piece is appended, so the string never grows past `most`;
        // a text of just that size still passes.
        if (text.size() + piece.size() > most) throw TooLargeToStore{};
        text.append(piece);
    });
    Storer storer(out);
    try {
        StoreOutputs(storer, out, objects);
        // Flush hands over what the writer still holds, which can be the piece that goes over the
        // limit, so it belongs inside the try.
        out.Flush();
    } catch (const TooLargeToStore&) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

bool WriteResultsFile(const std::string& path, const Graph& graph, const GraphExecutor& executor,
                      std::string& error, const RerunMemory* memory, std::size_t most_stored) {
    const auto produce = [&](const ContentSink& sink) {
        JsonTextWriter out(sink);
        Storer storer(out);
        out.BeginObject();
        out.Key("format");
        out.String(kResultsFormat);
        out.Key("version");
        out.Integer(kResultsVersion);
        out.Key("graph");
        out.String(graph.file.string());
        out.Key("outputs");
        out.BeginObject();
        std::set<std::string> left_out;
        for (const NodeSpec& node : graph.nodes) {
            const Rule::ObjectProxyMap* objects = executor.Outputs(node.id);
            if (!objects) {
                // Let go of during the run: not there to be taken again.
                left_out.insert(node.id);
                continue;
            }
            // With a memory, whether the outputs fit must be known before the node's key is
            // written, since a value already streamed could not be taken back. That path therefore
            // holds the text of one node at a time.
            if (!memory) {
                out.Key(node.id);
                StoreOutputs(storer, out, *objects);
            } else if (const auto stored = StoredWithin(*objects, most_stored)) {
                out.Key(node.id);
                out.Value(*stored);
            } else {
                left_out.insert(node.id);
            }
        }
        out.EndObject();
        // The reuse records come after the outputs because `left_out` is complete only then.
        if (memory) {
            out.Key("reuse");
            WriteStoredReuse(out, *memory, left_out);
        }
        out.EndObject();
        // The newline goes to the sink directly, past the writer, so the writer must be emptied
        // first or the newline could land ahead of the last of the JSON.
        out.Flush();
        sink("\n");
    };
    try {
        return WriteOutputFile(path, produce, error);
    } catch (const nlohmann::json::type_error&) {
        // A text that is not UTF-8 would not come back as it was: store nothing.
        error = Text("plovdex-run::CannotStore", "the results cannot be stored in %1: %2",
                     {Quoted(path), Text("plovdex-run::ReasonNotUtf8",
                                         "a text in them is not UTF-8 (as a name from the "
                                         "system can be), and would not come back as it was; "
                                         "nothing there was changed")});
        return false;
    }
}

}  // namespace Zavrel::Runner
