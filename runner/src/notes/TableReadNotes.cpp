#include <algorithm>
#include <memory>
#include <zavrel/files/Files.hpp>
#include <zavrel/rule/Templates.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "notes/TableFacts.hpp"
#include "notes/TableOrigins.hpp"
#include "text/RunnerText.hpp"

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

void ScanNotes(const TableFile& file, NoteList& notes) {
    const TableFileScan& scan = file.scan.get();
    // A file that changed since it was read no longer tells about the table.
    if (!scan.read || scan.rows != file.rows) return;
    if (scan.ragged_rows > 0) {
        notes.Say("plovdex-run::NoteRaggedRows",
                  "rows with another number of cells than the header's %3: %1 of %2, %4; a row "
                  "has more cells when a text holds the separator, fewer when its line ends early",
                  {Count(scan.ragged_rows), Count(scan.rows), Count(scan.header_cells),
                   Listed(scan.ragged, scan.ragged_rows, ", ", [](const RowAndCount& row) {
                       return Text("plovdex-run::RowCells", "row %1 (%2 cells)",
                                   {Count(row.row), Count(row.count)});
                   })});
    }
    if (scan.split_quote_rows > 0) {
        notes.Say(
            "plovdex-run::NoteSplitQuotes",
            "rows with a field that opens with a quote and holds the separator: %1 (%2); "
            "quotes are not read specially, so every separator splits a field, inside quotes "
            "too",
            {Count(scan.split_quote_rows),
             Listed(scan.split_quotes, scan.split_quote_rows, "; ", [](const SplitQuote& split) {
                 return Text("plovdex-run::SplitQuote", "row %1: %2 became %3 cells",
                             {Count(split.row), Shown(split.field), Count(split.count)});
             })});
    }
    if (scan.latin1_lines > 0) {
        notes.Say("plovdex-run::NoteLatin1Lines",
                  "lines that are not UTF-8 and were read as ISO-8859-1: %1 (%2); if the file is "
                  "in another encoding, save it as UTF-8",
                  {Count(scan.latin1_lines),
                   Listed(scan.latin1, scan.latin1_lines, ", ", [](std::uint64_t line) {
                       return Text("plovdex-run::LineNumber", "line %1", {Count(line)});
                   })});
    }
}

}  // namespace

namespace {

// Where the scan of a table file for notes comes from.
enum class ScanFrom { NodesReading, FileAgain };

// The file a Read Table reads, its scan started, or from the node's reading, made ready to be
// made from it when the file allows it; null for a name that is no table file's, or no
// regular file (a pipe cannot be read again).
std::shared_ptr<TableFile> StartReading(const std::string& name, const TableOrigins& origins,
                                        ScanFrom from) {
    // Called while the Read Table's node is the one looked at.
    const std::optional<char> separator = SeparatorOf(name);
    if (!separator) return nullptr;
    auto file = std::make_shared<TableFile>();
    file->path = Files::ExpandName(name).name;
    file->separator = *separator;
    const std::optional<struct stat> identity = TableOrigins::IdentityOf(file->path);
    if (!identity || !S_ISREG(identity->st_mode)) return nullptr;
    file->identity = *identity;
    file->filtered = origins.FilteredColumns(origins.Node());
    if (from == ScanFrom::NodesReading) {
        if (auto body = TableBodyScan::Start(file->path, file->separator, /*check_utf8=*/true,
                                             file->filtered)) {
            file->watch = std::make_unique<TableReadWatch>(file->identity, std::move(body));
            return file;
        }
    }
    origins.StartScan(*file);
    return file;
}

}  // namespace

void PrepareTableReadNotes(const Rule::NodeExecution& execution, TableOrigins& origins) {
    origins.StopWatching();  // a watch that a node before this left
    if (!(execution.GetTemplate().identifier == Table::ReadTableNodeTemplate::GetIdentifier())) {
        return;
    }
    // Made ready before the node runs, the scan is made of the node's own reading, or goes on
    // beside it.
    const auto input = execution.GetInputs().find(Table::ReadTableNodeTemplate::GetFileInputName());
    if (input == execution.GetInputs().end() || input->second == nullptr ||
        input->second->GetValueKind() != Rule::ObjectProxy::ValueKind::String) {
        return;
    }
    if (auto file =
            StartReading(input->second->GetHostString().str(), origins, ScanFrom::NodesReading)) {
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

    if (!file || file->path != Files::ExpandName(*name).name)
        file = StartReading(*name, run.Origins(), ScanFrom::FileAgain);
    if (!file) return;
    // The file must be the one the node read (a scan of it tells only then).
    const std::optional<struct stat> now = TableOrigins::IdentityOf(file->path);
    if (!now || !TableOrigins::SameFile(*now, file->identity)) return;
    run.Origins().SettleScan(*file);
    file->rows = facts->rows;
    run.Origins().Remember(table, TableOrigin{file, true});
    notes.Later([file](NoteList& later) { ScanNotes(*file, later); });
}

}  // namespace Zavrel::Runner
