#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <zavrel/files/Files.hpp>
#include <zavrel/files/ReadFacts.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/text/Utf8.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "notes/SuspectRows.hpp"
#include "notes/TableFacts.hpp"
#include "notes/TableOrigins.hpp"
#include "text/RunnerText.hpp"
#include "text/ShownFileName.hpp"

namespace Zavrel::Runner {
namespace {

std::string Count(std::uint64_t n) { return std::to_string(n); }

// The first few of some rows, said by `say`, with "and N more" for the rest.
template <class Item, class Say>
std::string Listed(const std::vector<Item>& shown, std::uint64_t total, const char* between,
                   Say&& say) {
    std::string text;
    for (const Item& item : shown) {
        if (!text.empty()) text += between;
        text += say(item);
    }
    if (total > shown.size()) {
        text += Text("plovdex-run::AndMoreRows", " and %1 more", {Count(total - shown.size())});
    }
    return text;
}

// A file of another separator reads as one column whose name holds the whole header line.
void OtherSeparator(const TableFacts& facts, char separator, NoteList& notes) {
    if (facts.header.size() != 1) return;
    const std::string& name = facts.header.front();
    if (name.find(';') != std::string::npos) {
        notes.Say("plovdex-run::NoteSemicolonFile",
                  "the table has one column, named %1: its lines hold ';' between their fields, "
                  "but the separator follows the file's name (a comma for .csv, a tab for .tsv and "
                  ".tab), so they were not split; save the file with commas, or with tabs under a "
                  ".tsv name (a decimal comma then stays in its cell)",
                  {Quoted(Shown(name))});
    } else if (separator == ',' && name.find('\t') != std::string::npos) {
        notes.Say("plovdex-run::NoteTabsInCsv",
                  "the table has one column, named %1: its lines hold tabs between their fields, "
                  "but a .csv file is read with commas; name the file .tsv or .tab",
                  {Quoted(Shown(name))});
    } else if (separator == '\t' && name.find(',') != std::string::npos) {
        notes.Say("plovdex-run::NoteCommasInTsv",
                  "the table has one column, named %1: its lines hold commas between their "
                  "fields, but a .tsv or .tab file is read with tabs; name the file .csv",
                  {Quoted(Shown(name))});
    }
}

// The first few suspect lines of a kind.
std::vector<const Files::SuspectLine*> FirstOf(const Files::ReadFacts& facts, unsigned kind) {
    std::vector<const Files::SuspectLine*> first;
    for (const Files::SuspectLine& line : facts.suspects) {
        if (first.size() == Files::ReadFacts::kFirstSuspects) break;
        if ((line.kinds & kind) != 0) first.push_back(&line);
    }
    return first;
}

// Rows are counted after the header, as the nodes count them; lines as the file counts them.
std::string Row(const Files::SuspectLine* line) { return Count(line->line - 1); }

// The most rows a note lists with their places in --json.
constexpr std::size_t kPlacesListed = 20;

// Every suspect line of a kind goes to the rejects, when they are kept, with the note's text.
void Reject(const TableFile& file, unsigned kind, const std::string& note,
            std::vector<RejectedRow>* rejects) {
    if (rejects == nullptr) return;
    for (const Files::SuspectLine& line : file.facts->suspects) {
        if ((line.kinds & kind) == 0) continue;
        rejects->push_back(
            RejectedRow{SuspectWord(kind), PositionOf(line, kind, file.shown, file.header), note});
    }
}

// The note just said is about the suspect lines of a kind: their places go with it, and every
// one of them to the rejects when they are kept.
void PlaceSuspects(const TableFile& file, unsigned kind, std::uint64_t count, NoteList& notes,
                   std::vector<RejectedRow>* rejects) {
    const Files::ReadFacts& facts = *file.facts;
    notes.Place(PositionsOf(facts, kind, file.shown, file.header, kPlacesListed), count);
    Reject(file, kind, notes.LastText(), rejects);
}

void FactsNotes(const TableFile& file, NoteList& notes, std::vector<RejectedRow>* rejects) {
    // A reading that did not reach the end of the file tells nothing about the table.
    if (!file.facts || file.facts->lines == 0) return;
    const Files::ReadFacts& facts = *file.facts;
    const std::uint64_t rows = facts.lines - 1;
    if (rows != file.rows) return;
    if (facts.ragged_lines > 0) {
        notes.Say("plovdex-run::NoteRaggedRows",
                  "rows with another number of cells than the header's %3: %1 of %2, %4; a row "
                  "has more cells when a text holds the separator, fewer when its line ends early",
                  {Count(facts.ragged_lines), Count(rows), Count(facts.header_cells),
                   Listed(FirstOf(facts, Files::kRaggedLine), facts.ragged_lines, ", ",
                          [](const Files::SuspectLine* line) {
                              return Text("plovdex-run::RowCells", "row %1 (%2 cells)",
                                          {Row(line), Count(line->cells)});
                          })});
        PlaceSuspects(file, Files::kRaggedLine, facts.ragged_lines, notes, rejects);
    }
    if (facts.split_quote_lines > 0) {
        notes.Say("plovdex-run::NoteSplitQuotes",
                  "rows with a field that opens with a quote and holds the separator: %1 (%2); "
                  "quotes are not read specially, so every separator splits a field, inside quotes "
                  "too",
                  {Count(facts.split_quote_lines),
                   Listed(FirstOf(facts, Files::kSplitQuote), facts.split_quote_lines, "; ",
                          [](const Files::SuspectLine* line) {
                              return Text("plovdex-run::SplitQuote", "row %1: %2 became %3 cells",
                                          {Row(line), Shown(Shortened(line->quoted)),
                                           Count(line->quoted_cells)});
                          })});
        PlaceSuspects(file, Files::kSplitQuote, facts.split_quote_lines, notes, rejects);
    }
    if (facts.latin1_lines > 0) {
        notes.Say("plovdex-run::NoteLatin1Lines",
                  "lines that are not UTF-8 and were read as ISO-8859-1: %1 (%2); if the file is "
                  "in another encoding, save it as UTF-8",
                  {Count(facts.latin1_lines),
                   Listed(FirstOf(facts, Files::kLatin1Line), facts.latin1_lines, ", ",
                          [](const Files::SuspectLine* line) {
                              return Text("plovdex-run::LineNumber", "line %1",
                                          {Count(line->line)});
                          })});
        PlaceSuspects(file, Files::kLatin1Line, facts.latin1_lines, notes, rejects);
    }
    // The host's log said the first line with a replaced UTF-16 unit; the rejects name them all.
    Reject(file, Files::kReplacedUtf16, "", rejects);
}

}  // namespace

namespace {

// The file a Read Table reads, with a watch ready to take the facts of the node's reading;
// null for a name that is no table file's, or no regular file.
std::shared_ptr<TableFile> StartReading(const std::string& name, const TableOrigins& origins) {
    // Called while the Read Table's node is the one looked at.
    const std::optional<char> separator = SeparatorOf(name);
    if (!separator) return nullptr;
    auto file = std::make_shared<TableFile>();
    file->path = Files::ExpandName(name).name;
    file->shown = ShownFileName(file->path, origins.GraphDirectory());
    file->separator = *separator;
    struct stat info {};
    if (::stat(file->path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    file->identity = FileIdentity::Of(info);
    file->watch = std::make_unique<TableReadWatch>(file->identity, file->separator,
                                                   origins.Rejects() != nullptr,
                                                   origins.FilteredColumns(origins.Node()));
    return file;
}

}  // namespace

void PrepareTableReadNotes(const Rule::NodeExecution& execution, TableOrigins& origins) {
    origins.StopWatching();  // a watch that a node before this left
    if (!(execution.GetTemplate().identifier == Table::ReadTableNodeTemplate::GetIdentifier())) {
        return;
    }
    // Made ready before the node runs, to take the facts of the node's own reading.
    const auto input = execution.GetInputs().find(Table::ReadTableNodeTemplate::GetFileInputName());
    if (input == execution.GetInputs().end() || input->second == nullptr ||
        input->second->GetValueKind() != Rule::ObjectProxy::ValueKind::String) {
        return;
    }
    if (auto file = StartReading(input->second->GetHostString().str(), origins)) {
        origins.Watch(*file);
        origins.Prepare(&execution, std::move(file));
    }
}

void TableReadNotes(const NodeRun& run, NoteList& notes) {
    if (!run.IsKind(Table::ReadTableNodeTemplate::GetIdentifier())) return;
    std::shared_ptr<TableFile> file = run.Origins().TakePrepared(&run.Execution());
    if (!run.Result().result) return;
    const std::optional<std::string> name =
        run.String(Table::ReadTableNodeTemplate::GetFileInputName());
    const Rule::ObjectProxy* table = run.Output(Table::ReadTableNodeTemplate::GetTableOutputName());
    const std::optional<TableFacts> facts = TableFacts::Of(table);
    const std::optional<char> separator = name ? SeparatorOf(*name) : std::nullopt;
    if (!facts || !separator) return;
    OtherSeparator(*facts, *separator, notes);

    if (!file || file->path != Files::ExpandName(*name).name) return;
    // The file must be the one the node read (its facts tell only then).
    if (FileIdentity::Of(file->path) != file->identity) return;
    TableOrigins::SettleFacts(*file);
    file->rows = facts->rows;
    file->header = facts->header;
    run.Origins().Remember(table, TableOrigin{file, true});
    notes.Later([file, rejects = run.Origins().Rejects()](NoteList& later) {
        FactsNotes(*file, later, rejects.get());
    });
}

}  // namespace Zavrel::Runner
