/*
 * Adds what the user should know about two XML nodes: the outside entities a document declares,
 * and why a selection of nodes failed. XmlNotes picks the work by the node's kind, and other nodes
 * get no note. Reading is explained when it succeeded, selecting when it did not. For a selection
 * the causes are tried in order, an empty expression, a malformed one, then a default namespace,
 * and the first that fits gives the only note.
 */
#include <cctype>
#include <memory>
#include <string_view>
#include <zavrel/rule/Templates.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "notes/TableFacts.hpp"
#include "notes/XmlText.hpp"
#include "report/XmlTexts.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using namespace Table;
using Rule::ObjectProxy;

void ReadXmlNotes(const NodeRun& run, NoteList& notes) {
    if (!run.Result().result) return;
    // Entities are declared before the root element: only that start of the text is made.
    std::vector<ExternalEntity> entities;
    GlanceAtXml(run.Output(ReadXmlNodeTemplate::GetXmlOutputName()),
                [&](std::string_view xml, bool whole) {
                    // ExternalEntities gives nothing when the text is cut before the prolog ends,
                    // and the false returned below reports that. With `whole` set it gives a list
                    // in every case, empty if no entity is found.
                    std::optional<std::vector<ExternalEntity>> seen = ExternalEntities(xml, whole);
                    if (seen) entities = std::move(*seen);
                    return seen.has_value();
                });
    for (const ExternalEntity& entity : entities) {
        notes.Say("plovdex-run::NoteExternalEntity",
                  "the document declares the entity %1 as the outside file %2, which is never "
                  "loaded: each &%3; stays as written and adds no text to the values",
                  {Quoted(Shown(entity.name)), Quoted(Shown(entity.system)), Shown(entity.name)});
    }
}

void GetXmlNodesNotes(const NodeRun& run, NoteList& notes) {
    if (run.Result().result) return;
    const std::optional<std::string> identifier =
        run.String(GetXmlNodesNodeTemplate::GetIdentifierInputName());
    if (!identifier || identifier->empty()) {
        notes.Say("plovdex-run::NoteNoIdentifier",
                  "the Identifier is empty, so nothing was selected; give an XPath expression such "
                  "as //item");
        return;
    }
    // The plug-in says only that the identifier selects nothing.
    if (const std::optional<XPathFault> fault = MalformedXPath(*identifier)) {
        // The offset is capped at the expression's size, so equality means the parser stopped at
        // the end: a stop at 7 in the 7 bytes of //item[ has no text after it to quote.
        if (fault->offset == identifier->size()) {
            notes.Say("plovdex-run::NoteUnfinishedXPath",
                      "the Identifier %1 is malformed XPath, so nothing was selected: the XPath "
                      "parser finds \"%2\" at its end; complete the expression",
                      {Quoted(Shown(*identifier)), fault->reason});
        } else {
            // The character is counted from 1 for the reader, while the offset counts bytes for
            // substr. In //é[ a stop at offset 4 is also character 4, since é takes two bytes.
            notes.Say("plovdex-run::NoteMalformedXPath",
                      "the Identifier %1 is malformed XPath, so nothing was selected: the XPath "
                      "parser finds \"%2\" at character %3, before %4; correct the expression "
                      "there",
                      {Quoted(Shown(*identifier)), fault->reason, std::to_string(fault->character),
                       Quoted(Shown(identifier->substr(fault->offset)))});
        }
        return;
    }
    const std::shared_ptr<const UString> xml =
        XmlTextOf(run.Input(GetXmlNodesNodeTemplate::GetXmlInputName()));
    if (xml == nullptr) return;
    const std::optional<std::string> space = DefaultNamespace(xml->view());
    if (!space) return;
    const std::string local = WithLocalNames(*identifier);
    if (local == *identifier) return;   // no name in it that the namespace could hide
    if (MalformedXPath(local)) return;  // a rewrite that would not parse helps nobody
    notes.Say("plovdex-run::NoteDefaultNamespace",
              "the document puts its elements in the namespace %1 (xmlns=\"...\"), and a name "
              "without a prefix in XPath names an element of no namespace, so %2 selects nothing; "
              "select by the local name instead: %3",
              {Quoted(Shown(*space)), Shown(*identifier), Shown(local)});
}

}  // namespace

void XmlNotes(const NodeRun& run, NoteList& notes) {
    if (run.IsKind(ReadXmlNodeTemplate::GetIdentifier())) {
        ReadXmlNotes(run, notes);
    } else if (run.IsKind(GetXmlNodesNodeTemplate::GetIdentifier())) {
        GetXmlNodesNotes(run, notes);
    }
}

}  // namespace Zavrel::Runner
