/*
 * Tells, after a table was written, what in it would not read back as the same table. The header
 * names are checked first, and their problems are joined into one note. The cells are walked only
 * when the table's origin does not rule out separators and line breaks in them. That walk gives up
 * to two more notes, one for separators and one for line breaks, each with a full count and a few
 * examples.
 */
#include <algorithm>
#include <set>
#include <zavrel/files/Files.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/text/UString.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "notes/TableFacts.hpp"
#include "notes/TableOrigins.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// Limits the cells quoted in a note, not the cells counted.
constexpr std::size_t kExamples = 3;

// A line feed is enough to tell: a carriage return and line feed pair holds one too.
bool HoldsBreak(const std::string& text) { return text.find('\n') != std::string::npos; }

// Any separator but a comma is named a tab, so a third separator would need its own name here.
std::string SeparatorName(char separator) {
    return separator == ',' ? Text("plovdex-run::TheComma", "a comma")
                            : Text("plovdex-run::TheTab", "a tab");
}

// Header names the table reader refuses or changes: it would not read the file back at all.
void HeaderNotes(const TableFacts& facts, char separator, NoteList& notes) {
    std::vector<std::string> problems;
    // The two sets compare differently. This one collates, so two encodings of one accent meet as
    // equal; the next compares bytes and keeps the later spelling. For the header a, b, a, a it
    // ends up with a single a, and the problem is told once.
    std::set<UString, UString::CollatingComparator> seen;
    std::set<std::string> repeated;
    for (const std::string& name : facts.header) {
        if (!seen.insert(UString(std::string_view(name))).second) repeated.insert(name);
    }
    for (const std::string& name : repeated) {
        problems.push_back(Text("plovdex-run::HeaderRepeated",
                                "%1 is there twice (names are compared as the reader compares "
                                "them: letter case and accents tell names apart, but not how an "
                                "accent is encoded, nor invisible characters such as control "
                                "characters)",
                                {Quoted(Shown(name))}));
    }
    if (std::find(facts.header.begin(), facts.header.end(), std::string()) != facts.header.end()) {
        problems.push_back(Text("plovdex-run::HeaderEmpty", "a name is empty"));
    }
    for (const std::string& name : facts.header) {
        if (name.find(separator) != std::string::npos || HoldsBreak(name)) {
            problems.push_back(Text("plovdex-run::HeaderSplit",
                                    "%1 holds %2 or a line break, so it reads back as more names",
                                    {Quoted(Shown(name)), SeparatorName(separator)}));
        }
    }
    // Just the last name matters here, and just when it is exactly one blank; the same name
    // earlier in the header is not reported.
    if (!facts.header.empty() && facts.header.back() == " ") {
        problems.push_back(Text("plovdex-run::HeaderLastBlank",
                                "the last name is one blank, which the reader drops"));
    }
    if (problems.empty()) return;
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
    notes.Say("plovdex-run::NoteWrittenHeader",
              "the file will not read back as this table, since Read Table refuses or changes its "
              "header: %1",
              {text});
}

// Whether the table's cells may hold what splits a line or a field of the file: not when they
// came from a file of the same separator, whose lines and fields they were.
bool CellsMayHoldSeparators(const TableOrigin* origin, char separator) {
    // With no known origin nothing rules out a separator, so the cells have to be looked at.
    if (origin == nullptr) return true;
    const TableFile& file = *origin->file;
    if (file.separator == separator) return false;
    // A file of the other separator can clear the cells too, but only if its facts cover the whole
    // table: lines must equal the rows plus the header. A tab file of 101 lines and 100 rows, none
    // counted in other_separator_lines, needs no walk when written with commas; one such line
    // brings the walk back.
    return !file.facts || file.facts->lines != file.rows + 1 ||
           file.facts->other_separator_lines != 0;
}

void CellNotes(const Rule::ObjectProxy* table, const TableFacts& facts, char separator,
               NoteList& notes) {
    std::uint64_t split = 0, broken = 0;
    std::string split_examples, broken_examples;
    auto example = [&](std::string& examples, std::uint64_t count, std::size_t row,
                       std::size_t column, const std::string& cell) {
        // The count already includes this cell, so counts 1 to 3 add an example and the fourth
        // adds none.
        if (count > kExamples) return;
        if (!examples.empty()) examples += "; ";
        // A row can have more cells than the header has names; such a cell is shown with an empty
        // column name.
        const std::string name = column < facts.header.size() ? facts.header[column] : "";
        examples += Text("plovdex-run::CellAt", "row %1, column %2: %3",
                         {std::to_string(row), Quoted(Shown(name)), Quoted(Shown(cell))});
    };
    ForEachRow(table, [&](std::size_t row, const UStringVector& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string_view cell = cells[c].view();
            // The break is tested first, so a cell that holds both a break and the separator
            // counts once, as broken.
            if (cell.find('\n') != std::string_view::npos) {
                example(broken_examples, ++broken, row, c, std::string(cell));
            } else if (cell.find(separator) != std::string_view::npos) {
                example(split_examples, ++split, row, c, std::string(cell));
            }
        }
    });
    if (split > 0) {
        notes.Say("plovdex-run::NoteWrittenSeparators",
                  "cells holding %1, the file's separator: %2 (%3); the file will not read back "
                  "as this table, since each of them reads back as more cells",
                  {SeparatorName(separator), std::to_string(split), split_examples});
    }
    if (broken > 0) {
        notes.Say("plovdex-run::NoteWrittenLineBreaks",
                  "cells holding a line break: %1 (%2); the file will not read back as this table, "
                  "since each break starts a new row",
                  {std::to_string(broken), broken_examples});
    }
}

}  // namespace

void TableWriteNotes(const NodeRun& run, NoteList& notes) {
    // A write that failed said why on its port, or wrote nothing for an empty name.
    if (!run.IsKind(Table::WriteTableNodeTemplate::GetIdentifier()) || !run.Result().output_added) {
        return;
    }
    const std::optional<std::string> name =
        run.String(Table::WriteTableNodeTemplate::GetFileInputName());
    const Rule::ObjectProxy* table = run.Input(Table::WriteTableNodeTemplate::GetTableInputName());
    const std::optional<TableFacts> facts = TableFacts::Of(table);
    const std::optional<char> separator = name ? SeparatorOf(*name) : std::nullopt;
    if (!facts || !separator) return;
    HeaderNotes(*facts, *separator, notes);
    // The header was checked whatever the origin; only the walk over the cells depends on it.
    if (!CellsMayHoldSeparators(run.Origins().Find(table), *separator)) return;
    CellNotes(table, *facts, *separator, notes);
}

}  // namespace Zavrel::Runner
