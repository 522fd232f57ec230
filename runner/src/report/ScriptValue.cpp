/*
 * Turns an object of the rule host into one JSON value, going through nested lists and objects by
 * recursion. Read answers null, lists, strings, integers and entities at once; another object
 * starts as {"type": ...}, which ReadProperties fills in by the object's identifier, or
 * ReadDeclaredProperties from its template when no branch fits. The reader holds just the row
 * limit and the optional source names, and keeps nothing from one value to the next. The limit
 * cuts the rows of a table and the cells of a column, while the counts beside them are of the
 * whole.
 */
#include "report/ScriptValue.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>

#include "report/ObjectDescription.hpp"
#include "report/TableSize.hpp"
#include "report/XmlTexts.hpp"

namespace Zavrel::Runner {
namespace {

using Json = nlohmann::ordered_json;
using Rule::ObjectProxy;

// The first `count` of the texts (all by default) as an array of strings.
Json Texts(const UStringVector& texts, std::size_t count = SIZE_MAX) {
    // Made as an array from the start: a default Json is null, so an empty list of texts would
    // otherwise come out as null instead of [].
    Json array = Json::array();
    for (std::size_t i = 0; i < texts.size() && i < count; ++i) array.push_back(texts[i].str());
    return array;
}

// Carries the row limit and the source names through the recursion, so that a table inside a list
// is cut and sourced as one at the top is.
class ValueReader {
public:
    ValueReader(std::size_t max_rows, const SourceNames* sources)
        : m_max_rows(max_rows), m_sources(sources) {}

    // The order matters: null is ruled out before the object is asked anything, and a list is
    // taken apart before its value kind is looked at. ValueKind::None leaves the switch and is
    // read as an object with properties.
    Json Read(const ObjectProxy* object) const {
        if (object == nullptr) return nullptr;
        if (const Rule::CompositeObjectProxy* list = AsList(object)) {
            Json elements = Json::array();
            for (const ObjectProxy* element : list->Elements()) elements.push_back(Read(element));
            return elements;
        }
        switch (object->GetValueKind()) {
            case ObjectProxy::ValueKind::String:
                return object->GetHostString().str();
            case ObjectProxy::ValueKind::Integer:
                return object->GetHostInteger();
            case ObjectProxy::ValueKind::Entity:
                return Entity(object->GetEntityTag());
            case ObjectProxy::ValueKind::None:
                break;
        }
        // The type goes in first and ordered_json keeps the order of insertion, so "type" leads
        // the object, also when it is null or cannot be read.
        Json value{{"type", TypeName(object)}};
        if (object->IsNull()) {
            value["null"] = true;
            return value;
        }
        // ReadProperties writes straight into value, so what it stored before a failure stays
        // there next to "unreadable". An object read by recursion has its own guard here: a
        // failure in its properties marks that object, not the one around it.
        if (auto failure = PresentSafely([&] { ReadProperties(*object, value); })) {
            value["unreadable"] = *failure;
        }
        return value;
    }

private:
    // The tag is given even when no declared object is found for it; "null": true then stands in
    // place of the name.
    static Json Entity(tag_t tag) {
        Json value{{"type", "Entity"}, {"tag", tag}};
        if (const ObjectProxy* declared = CAD::IEntityObjectProxy::Find(tag)) {
            value["name"] = declared
                                ->GetStringProperty(
                                    CAD::EntityObjectProxyTemplate::GetNamePropertyAttributeName())
                                .str();
        } else {
            value["null"] = true;
        }
        return value;
    }

    // How many of count entries the limit lets through. With a limit of 5, 8 entries give 5 and 3
    // give 3; with 0, 8 give 8. The omitted counts subtract this from count, which cannot go below
    // zero because the result is at most count.
    std::size_t Shown(std::size_t count) const {
        return m_max_rows == 0 ? count : std::min(count, m_max_rows);
    }

    // Chooses the shape by identifier. It runs inside PresentSafely, called from Read, which has
    // already dealt with null objects.
    void ReadProperties(const ObjectProxy& object, Json& value) const {
        using namespace Table;
        const Rule::Identifier type = object.GetIdentifier();
        if (type == TableObjectProxyTemplate::GetIdentifier()) {
            value["title"] =
                Text(object, TableObjectProxyTemplate::GetTitlePropertyAttributeName());
            value["header"] = Texts(object.GetStringProperties(
                TableObjectProxyTemplate::GetHeaderPropertyAttributeName()));
            ReadRows(object, value);
        } else if (type == RowObjectProxyTemplate::GetIdentifier()) {
            value["cells"] = Texts(object.GetStringProperties(
                RowObjectProxyTemplate::GetCellsPropertyAttributeName()));
            value["associatedObjects"] = Read(object.GetChildObjectProxy(
                RowObjectProxyTemplate::GetAssociatedObjectsPropertyAttributeName()));
            // Read gives null when there is no child object; a script gets an empty array instead
            // and can loop over it without a check.
            if (value["associatedObjects"].is_null()) value["associatedObjects"] = Json::array();
            if (const std::optional<Rule::RowSource> source = Source(&object, 0)) {
                // m_sources is not null here, because Source gives nothing without it.
                value["source"] = m_sources->Json(*source);
            }
        } else if (type == ColumnObjectProxyTemplate::GetIdentifier()) {
            value["header"] =
                Text(object, ColumnObjectProxyTemplate::GetHeaderPropertyAttributeName());
            const UStringVector cells = object.GetStringProperties(
                ColumnObjectProxyTemplate::GetCellsPropertyAttributeName());
            // The cells are fetched whole and cut only in the output. With a limit of 10 and 25
            // cells, 10 are listed, cellCount is 25 and cellsOmitted 15.
            value["cells"] = Texts(cells, Shown(cells.size()));
            value["cellCount"] = cells.size();
            value["cellsOmitted"] = cells.size() - Shown(cells.size());
        } else if (type == TableFilterObjectProxyTemplate::GetIdentifier()) {
            value["column"] =
                Text(object, TableFilterObjectProxyTemplate::GetColumnPropertyAttributeName());
            value["operator"] =
                Text(object, TableFilterObjectProxyTemplate::GetOperatorPropertyAttributeName());
            value["value"] =
                Text(object, TableFilterObjectProxyTemplate::GetValuePropertyAttributeName());
        } else if (type == XmlDocumentObjectProxyTemplate::GetIdentifier() ||
                   type == XmlNodeObjectProxyTemplate::GetIdentifier()) {
            // The pointer can be followed without a check: XmlTextOf returns null only for a null
            // object or one of another type, and both are ruled out by now.
            value["text"] = XmlTextOf(&object)->str();
        } else {
            ReadDeclaredProperties(object, value);
        }
    }

    static std::string Text(const ObjectProxy& object, const UString& property) {
        return object.GetStringProperty(property).str();
    }

    // The Rows list is made anew, a Row object per row: where the table tells its row count,
    // only the rows shown are made, and they are reclaimed as soon as they are read.
    void ReadRows(const ObjectProxy& table, Json& value) const {
        // The scope below has to be open before the Rows list is asked for, and must last until
        // the loop is done, since the rows made in between are temporaries it reclaims.
        const UString& name = Table::TableObjectProxyTemplate::GetRowsPropertyAttributeName();
        Rule::ObjectScope temporaries;
        // Stored values stand in front of the table's own rows, which its size counts.
        const std::optional<TableSize> size =
            table.HasStoredProperties() ? std::nullopt : TableSizeOf(&table);
        // With a known size just the start of the list is requested; otherwise the full list is
        // made and counted. For 1000 rows and a limit of 10, 10 Row objects are made, while
        // rowCount stays 1000 and rowsOmitted becomes 990.
        const Rule::CompositeObjectProxy* rows =
            AsList(size ? table.GetChildObjectProxyStart(name, Shown(size->rows))
                        : table.GetChildObjectProxy(name));
        const std::size_t count = size ? size->rows : rows != nullptr ? rows->Count() : 0;
        // The list may be missing or shorter than the size promised, so the loop is bounded by
        // what was really made as well as by the limit.
        const std::size_t made = rows != nullptr ? rows->Count() : 0;
        Json shown = Json::array();
        Json sources = Json::array();
        bool sourced = false;
        for (std::size_t i = 0; i < Shown(count) && i < made; ++i) {
            const ObjectProxy* row = rows->At(i);
            // A missing or null row still adds an empty array, which keeps the index of each shown
            // row equal to its index in the table and in sources.
            shown.push_back(
                row == nullptr || row->IsNull()
                    ? Json::array()
                    : Texts(row->GetStringProperties(
                          Table::RowObjectProxyTemplate::GetCellsPropertyAttributeName())));
            // A table that answers from stored values leaves it to its Row objects.
            std::optional<Rule::RowSource> source = Source(&table, i);
            // A Row object knows only its own place, so it is asked for row 0, whatever its index
            // i in the table.
            if (!source && row != nullptr && !row->IsNull()) source = Source(row, 0);
            sourced = sourced || source.has_value();
            // One entry per shown row, null where no place is known, so that rows[i] and
            // rowSources[i] belong together.
            sources.push_back(source ? m_sources->Json(*source) : Json());
        }
        value["rows"] = std::move(shown);
        if (sourced) value["rowSources"] = std::move(sources);
        value["rowCount"] = count;
        value["rowsOmitted"] = count - Shown(count);
    }

    std::optional<Rule::RowSource> Source(const ObjectProxy* object, std::size_t row) const {
        return m_sources != nullptr ? RowSourceOf(object, row) : std::nullopt;
    }

    // A type the runner has no shape for: its properties as the templates list them.
    void ReadDeclaredProperties(const ObjectProxy& object, Json& value) const {
        // A type without a template leaves value as Read began it, with "type" alone.
        const Rule::ObjectTypeTemplate* type =
            Rule::Templates::FindObjectType(object.GetIdentifier());
        if (type == nullptr) return;
        for (const Rule::PropertyTemplate& property : type->properties) {
            std::string key = property.name.str();
            if (!key.empty()) {
                // Only the first letter is lowered, so a property "RowCount" gets the key
                // "rowCount". The cast to unsigned char is needed because std::tolower is
                // undefined for negative values, which bytes above 127 can be as plain char. The
                // property itself is still read by its unchanged name.
                key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
            }
            switch (property.kind) {
                case Rule::PropertyKind::Identifier:
                    break;
                case Rule::PropertyKind::String:
                    value[key] = Text(object, property.name);
                    break;
                case Rule::PropertyKind::Integer:
                    value[key] = object.GetIntegerProperty(property.name);
                    break;
                case Rule::PropertyKind::StringList:
                    value[key] = Texts(object.GetStringProperties(property.name));
                    break;
                case Rule::PropertyKind::ObjectList:
                    // Goes back into Read, so the listed objects get their full shape with the
                    // same limit and sources.
                    value[key] = Read(object.GetChildObjectProxy(property.name));
                    break;
            }
        }
    }

    // 0 means no limit; Shown is where that is interpreted.
    std::size_t m_max_rows;
    // Not owned, and null when no sources are wanted; it must outlive the reader.
    const SourceNames* m_sources;
};

}  // namespace

// The reader lives for this one call, so sources need not stay valid after it returns.
Json ScriptValue(const ObjectProxy* object, std::size_t max_rows, const SourceNames* sources) {
    return ValueReader(max_rows, sources).Read(object);
}

}  // namespace Zavrel::Runner
