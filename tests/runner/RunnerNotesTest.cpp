// The runner's notes: what it says, under the node, about results that may not be what the user
// meant. The real runner and plug-in on small files that each show one such situation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;
using PlovdexTest::Contains;

// Treated as read-only source data: the tests copy the folder, or single graphs from it, into a
// directory of their own before a run, so that files such as rejects.csv and graph.json end up in
// the copy.
const fs::path kNotes = fs::path(PLOVDEX_TEST_DATA_DIR) / "runner" / "notes";

fs::path CopyNotes() {
    const fs::path dir = FreshDirectory("notes");
    fs::copy(kNotes, dir, fs::copy_options::recursive);
    return dir;
}

// Each node's notes, by node id, from one --json run of the graph.
std::map<std::string, nlohmann::json> NotesByNode(const RunResult& run) {
    std::map<std::string, nlohmann::json> notes;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    for (const nlohmann::json& node : result["nodes"])
        notes[node["id"].get<std::string>()] = node["notes"];
    return notes;
}

// One expectation against notes.json: the node must carry a note with this key, and the note's
// text must hold every fragment, in any order. Fragments keep a case independent of the rest of
// the wording.
struct NoteCase {
    const char* node;
    // Has to begin with the 17 characters "plovdex-run::Note", which the case names below cut off
    // by length.
    const char* key;
    std::vector<const char*> fragments;  // parts of the note's text
};

// Used in failure messages only; the 1 asks nlohmann for one line per value, indented by one
// blank.
std::string Describe(const nlohmann::json& notes) { return notes.dump(1); }

// The cases only read one shared run of notes.json. The runner is started once per test process,
// however many of the cases that process executes.
class NoteTest : public testing::TestWithParam<NoteCase> {
protected:
    static void SetUpTestSuite() {
        // Each case runs in a process of its own, all at once: each its own folder.
        const fs::path dir = FreshDirectory("notes-" + std::to_string(::getpid()));
        // Copied into the directory just made, so the graph finds its table and XML files beside
        // it under the same relative names.
        fs::copy(kNotes, dir, fs::copy_options::recursive);
        s_run = RunRunner({"--json", "notes.json"}, dir);
        s_notes = NotesByNode(s_run);
    }
    // Static because googletest builds a new fixture object for each case, while SetUpTestSuite,
    // itself static, fills these before the first one.
    static RunResult s_run;
    static std::map<std::string, nlohmann::json> s_notes;
};

// Static members declared in the class still need this one definition each; they stay empty until
// SetUpTestSuite assigns them.
RunResult NoteTest::s_run;
std::map<std::string, nlohmann::json> NoteTest::s_notes;

TEST_P(NoteTest, IsMadeUnderItsNode) {
    const NoteCase& c = GetParam();
    // The 1 does not come from the notes: without --strict a run with notes alone ends with 0, as
    // the quoted-only.json test below shows. Checked first so that a run that broke off shows its
    // error output, not a missing note.
    ASSERT_EQ(s_run.status, 1) << s_run.err;
    // The map's [] gives a null value for a node that is not in the report. Looping over null
    // visits nothing, so a wrong node id ends in the assertion below with "null" in its message.
    const nlohmann::json& notes = s_notes[c.node];
    // Points into s_notes, which outlives the case, so no note is copied. If a key occurs more
    // than once under a node, the last such note is the one examined.
    const nlohmann::json* found = nullptr;
    for (const nlohmann::json& note : notes) {
        if (note["key"] == c.key) found = &note;
    }
    ASSERT_NE(found, nullptr) << c.node << " has no note " << c.key << ": " << Describe(notes);
    const std::string text = (*found)["text"];
    // EXPECT rather than ASSERT, so one failing case lists all the fragments it lacks.
    for (const char* fragment : c.fragments) {
        EXPECT_TRUE(Contains(text, fragment)) << fragment << "\n--- in: " << text;
    }
}

// A node may appear several times, since one cause can give several notes. In "quoted", the comma
// inside "Screws, wood 4x40" splits that cell in two: row 2 then has 5 cells against the header's
// 4 (ragged rows), and the quotes themselves are reported too (split quotes). A doubled backslash,
// as in 'Part\\tName', expects a backslash and a letter in the note: tabs and line breaks of the
// data are shown escaped.
INSTANTIATE_TEST_SUITE_P(
    Situations, NoteTest,
    testing::Values(
        // Tables read.
        NoteCase{"quoted",
                 "plovdex-run::NoteRaggedRows",
                 {"than the header's 4: 1 of 3", "row 2 (5 cells)"}},
        NoteCase{"quoted",
                 "plovdex-run::NoteSplitQuotes",
                 {"row 2: \"Screws, wood 4x40\" became 2 cells", "quotes are not read specially"}},
        NoteCase{"semicolon",
                 "plovdex-run::NoteSemicolonFile",
                 {"one column, named 'Part;Name;Price'", "follows the file's name"}},
        NoteCase{"tabs", "plovdex-run::NoteTabsInCsv", {"'Part\\tName'", "name the file .tsv"}},
        NoteCase{"latin1", "plovdex-run::NoteLatin1Lines", {"ISO-8859-1: 1 (line 2)"}},
        // File names.
        NoteCase{"empty-name", "plovdex-run::NoteEmptyFileName", {"is empty, so no file was read"}},
        NoteCase{"no-name", "plovdex-run::NoteNoFileName", {"no file name is given"}},
        NoteCase{"write-no-name", "plovdex-run::NoteEmptyFileNameWrite", {"nothing was written"}},
        // Misses.
        NoteCase{"cell-case",
                 "plovdex-run::NoteCellNoColumn",
                 {"no column is named 'qty'", "matches a column name exactly",
                  "'Qty' differs from it only in letter case",
                  "columns are: 'Part', 'Name', 'Qty', 'Supplier'"}},
        NoteCase{"cell-row",
                 "plovdex-run::NoteCellRowOutOfRange",
                 {"row 4 is out of range", "has 3 rows, numbered from 1"}},
        NoteCase{"row-range", "plovdex-run::NoteRowOutOfRange", {"row 0", "has 3 rows"}},
        NoteCase{"group-blanks",
                 "plovdex-run::NoteGroupNoColumn",
                 {"'Supplier '", "not blanks around the name",
                  "without the blanks around it, it is the name of the column 'Supplier'"}},
        NoteCase{"filter-column",
                 "plovdex-run::NoteFilterNoColumn",
                 {"filter 1 (Quantity = 5) selects no row", "no column is named 'Quantity'"}},
        NoteCase{"filter-column", "plovdex-run::NoteCellsNoColumn", {"nothing of 'Price'"}},
        // Comparisons.
        NoteCase{"text-cell",
                 "plovdex-run::NoteComparedAsTextCell",
                 {"filter 1 (Qty > 9) compared its cells as texts", "row 2 is 'n/a'"}},
        NoteCase{"text-value",
                 "plovdex-run::NoteComparedAsTextValue",
                 {"its value 'ten' is not a number", "every cell of its column is one"}},
        NoteCase{"operator-from-data",
                 "plovdex-run::NoteUnknownOperator",
                 {"the operator 'n/a' is none of Equal, NotEqual"}},
        // Tables written.
        NoteCase{"write-odd",
                 "plovdex-run::NoteWrittenHeader",
                 {"'Y,Z' holds a comma", "the last name is one blank"}},
        NoteCase{
            "write-odd", "plovdex-run::NoteWrittenSeparators", {"1 (row 1, column 'X': 'a,b')"}},
        NoteCase{"write-odd",
                 "plovdex-run::NoteWrittenLineBreaks",
                 {"1 (row 1, column 'Y,Z': 'two\\nlines')"}},
        // XML.
        NoteCase{"items",
                 "plovdex-run::NoteDefaultNamespace",
                 {"namespace 'urn:parts'", "//*[local-name()='item']/*[local-name()='name']"}},
        NoteCase{"entity",
                 "plovdex-run::NoteExternalEntity",
                 {"the entity 'secret' as the outside file 'secret.txt'", "each &secret; stays"}}),
    [](const testing::TestParamInfo<NoteCase>& info) {
        // Joins the node with the key after its first 17 characters: "quoted" and
        // "plovdex-run::NoteRaggedRows" give "quoted RaggedRows". The key is needed because
        // googletest wants a distinct name for each case and the node alone repeats. A key shorter
        // than 17 characters would make substr throw.
        return PlovdexTest::CaseNameOf(std::string(info.param.node) + " " +
                                       std::string(info.param.key).substr(17));
    });

TEST(RunnerNotes, ResultsThatLookRightMakeNoNotes) {
    const fs::path dir = CopyExample("parts");
    // With --strict a single note turns the status into 1, so the expected 0 already says there is
    // none; the loop after it names the node at fault when that fails.
    const RunResult run = RunRunner({"--json", "--strict", "parts/parts.json"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const auto& [node, notes] : NotesByNode(run)) EXPECT_TRUE(notes.empty()) << node << notes;
}

TEST(RunnerNotes, StandUnderTheirNodeInTheTextReportAndLeaveItsStatus) {
    const fs::path dir = CopyNotes();
    // Runs a smaller graph in the same folder as the data it reads; the new name graph.json is
    // free there, as fs::copy without options reports an error for an existing target.
    fs::copy(kNotes / "quoted-only.json", dir / "graph.json");
    const RunResult run = RunRunner({"graph.json"}, dir);
    EXPECT_EQ(run.status, 0) << run.out;  // notes alone do not make the run fail
    // Both lines are expected as one text, line break included, so the note must follow directly
    // after its node's status line and be indented by two blanks.
    EXPECT_TRUE(Contains(run.out,
                         "quoted (ReadTable): succeeded\n"
                         "  note: rows with another number of cells than the header's 4: 1 of 3"))
        << run.out;
    // The leading line break ties the count to the start of its line; without it "12 note(s)"
    // would pass as well.
    EXPECT_TRUE(Contains(run.out, "\n2 note(s) on results that may not be what was meant"))
        << run.out;
}

// A note about rows of a table file lists them in --json with their places, and --rejects
// writes every suspect row, as CSV or as JSON lines, leaving the run's report as it is.
TEST(RunnerNotes, NameTheirRowsWithTheirPlacesAndRejectsListThemAll) {
    const fs::path dir = CopyNotes();
    // The same graph without --rejects, as the yardstick for the notes of the second run.
    const RunResult plain = RunRunner({"--json", "suspects.json"}, dir);
    const RunResult run = RunRunner({"--json", "--rejects", "rejects.csv", "suspects.json"}, dir);
    EXPECT_EQ(run.status, 1) << run.err;  // the line read as ISO-8859-1 is logged
    // Status 1 and yet nothing in the error output: the logged line has to show up in the report
    // itself.
    EXPECT_EQ(run.err, "");
    const nlohmann::json notes = NotesByNode(run)["read"];
    // Writing the rejects must not change, reorder or shorten the notes of the report.
    EXPECT_EQ(notes, NotesByNode(plain)["read"]);
    // Stops here on another count, because the indexes below would reach past the end of a
    // constant array, which nlohmann does not check.
    ASSERT_EQ(notes.size(), 3u) << Describe(notes);
    EXPECT_EQ(notes[0]["key"], "plovdex-run::NoteRaggedRows");
    EXPECT_EQ(notes[0]["rowCount"], 2);
    EXPECT_EQ(notes[0]["rows"], nlohmann::json::parse(R"([
        {"file": "suspects.csv", "line": 3, "byte": 21, "column": 4, "columnName": null,
         "text": "2,\"Screws, wood\",3"},
        {"file": "suspects.csv", "line": 5, "byte": 49, "column": 3, "columnName": "qty",
         "text": "4,x"}])"));
    EXPECT_EQ(notes[1]["rows"][0]["column"], 2);
    EXPECT_EQ(notes[1]["rows"][0]["columnName"], "name");
    // The file holds é as one ISO-8859-1 byte; the report gives it as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(notes[2]["rows"][0]["text"], "3,caf\xC3\xA9,4");
    // The note column of the rejects must repeat the report's own text, so the expected file is
    // built from these instead of a second copy of the wording.
    const std::string ragged = notes[0]["text"].get<std::string>();
    const std::string split = notes[1]["text"].get<std::string>();
    // Writes a text as a quoted CSV cell: each quote inside is doubled and the whole is put in
    // quotes, so a"b becomes "a""b". Works on its own copy of the text.
    auto quoted = [](std::string text) {
        // Steps over both quotes of a pair after inserting one. A step of 1 would find the second
        // quote of the pair again and never end.
        for (std::size_t at = 0; (at = text.find('"', at)) != std::string::npos; at += 2)
            text.insert(at, 1, '"');
        return "\"" + text + "\"";
    };
    EXPECT_EQ(ReadFile(dir / "rejects.csv"),
              "what,file,line,byte,column,column_name,text,note\n"
              "ragged,suspects.csv,3,21,4,,\"2,\"\"Screws, wood\"\",3\"," +
                  quoted(ragged) +
                  "\n"
                  "ragged,suspects.csv,5,49,3,qty,\"4,x\"," +
                  quoted(ragged) +
                  "\n"
                  "split-quote,suspects.csv,3,21,2,name,\"2,\"\"Screws, wood\"\",3\"," +
                  quoted(split) +
                  "\n"
                  "latin1,suspects.csv,4,40,,,\"3,caf\xC3\xA9,4\"," +
                  quoted(notes[2]["text"].get<std::string>()) + "\n");
    // The text report names the first rows of such a note as file:line.
    const RunResult text = RunRunner({"suspects.json"}, dir);
    // The closing bracket and line break show that the list ends after these two rows, with
    // nothing like "and more" behind it.
    EXPECT_TRUE(Contains(text.out, "ends early (at suspects.csv:3, suspects.csv:5)\n")) << text.out;
    // JSON lines: one object a row, with the fields of --json's rows.
    RunRunner({"--rejects", "rejects.jsonl", "suspects.json"}, dir);
    // Parsing each line by itself is the check that no object runs over several lines; a broken
    // one makes parse throw.
    std::vector<nlohmann::json> lines;
    std::istringstream jsonl(ReadFile(dir / "rejects.jsonl"));
    for (std::string line; std::getline(jsonl, line);) lines.push_back(nlohmann::json::parse(line));
    // The same four rows as in the CSV file, in the same order; guards the indexes 1 and 3 below.
    ASSERT_EQ(lines.size(), 4u);
    // The whole object is compared, so a missing or additional field fails too. The order of the
    // fields does not matter, as nlohmann compares objects by key.
    nlohmann::json second = nlohmann::json::parse(R"({"what": "ragged", "file": "suspects.csv",
        "line": 5, "byte": 49, "column": 3, "columnName": "qty", "text": "4,x"})");
    second["note"] = ragged;
    EXPECT_EQ(lines[1], second);
    EXPECT_EQ(lines[3]["what"], "latin1");
    EXPECT_TRUE(lines[3]["column"].is_null());
}

TEST(RunnerNotes, StrictEndsARunThatGaveANoteWithStatusOne) {
    const fs::path dir = CopyNotes();
    fs::copy(kNotes / "quoted-only.json", dir / "graph.json");
    // The same graph ends with status 0 in the text report test above, so --strict alone makes the
    // difference here.
    const RunResult strict = RunRunner({"--strict", "--json", "graph.json"}, dir);
    EXPECT_EQ(strict.status, 1);
    const nlohmann::json result = nlohmann::json::parse(strict.out);
    // The report carries the status the process ends with, so a reader of the JSON alone learns
    // that the run was not clean.
    EXPECT_EQ(result["exitStatus"], 1);
    // Strictness judges the run, not the node: the node keeps its status and both of its notes.
    EXPECT_EQ(result["nodes"][0]["status"], "succeeded");
    EXPECT_EQ(result["nodes"][0]["notes"].size(), 2u);
}

TEST(RunnerNotes, AreShownInGerman) {
    const fs::path dir = CopyNotes();
    const RunResult run = RunRunner({"--lang", "de", "notes.json"}, dir);
    // The same status as for the English run of this graph in NoteTest: the language changes the
    // words only.
    EXPECT_EQ(run.status, 1);
    for (const char* expected :
         {"  Hinweis: Zeilen mit einer anderen Zahl von Zellen als der Kopf (4): 1 von 3",
          "  Hinweis: keine Zelle ausgegeben: Zeile 4 liegt außerhalb, denn die Tabelle hat 3 "
          "Zeilen, gezählt ab 1",
          "Hinweis(e) zu Ergebnissen"}) {
        EXPECT_TRUE(Contains(run.out, expected)) << expected << "\n--- got:\n" << run.out;
    }
}

TEST(RunnerNotes, ANodeRunOncePerElementSaysWhichRunsGaveANote) {
    const fs::path dir = CopyNotes();
    fs::copy(kNotes / "per-run.json", dir / "graph.json");
    // The node in per-run.json runs twice, and only its second run asks for a row outside the
    // table.
    const RunResult run = RunRunner({"graph.json"}, dir);
    EXPECT_TRUE(
        Contains(run.out, "  note: run 2 of 2: no cell was given out: row 9 is out of range"))
        << run.out;
    // A run without a note is not mentioned at all, not even to say that it was fine.
    EXPECT_FALSE(Contains(run.out, "run 1 of 2")) << run.out;
}

// Headers whose names differ only in letter case (or blanks around them): read as they are, and
// each node that looks a column up by name uses one of them. Every output here shows by its
// cells which column its node used: the note must name that one, and both names.
constexpr const char* kTwinsGraph = R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "twins.csv"}},
  {"id": "more-than-six", "kind": "ConstructFilter", "inputs": {"Column": "QTY", "Operator": "GreaterThan", "Value": "6"}},
  {"id": "filter", "kind": "ApplyFilter",
   "inputs": {"Table": {"link": "read.Table"}, "Filter": [{"link": "more-than-six.Filter"}], "Column": ["qty"]}},
  {"id": "group", "kind": "GroupBy", "inputs": {"Table": {"link": "read.Table"}, "Column": "QTY"}},
  {"id": "cell-upper", "kind": "GetCell", "inputs": {"Table": {"link": "read.Table"}, "Column": "QTY", "Row": 1}},
  {"id": "cell-mixed", "kind": "GetCell", "inputs": {"Table": {"link": "read.Table"}, "Column": "Qty", "Row": 1}},
  {"id": "qty-again", "kind": "ConstructColumn", "inputs": {"Header": "Qty", "Cells": ["x"]}},
  {"id": "added", "kind": "AddColumn", "inputs": {"Table": {"link": "read.Table"}, "Column": [{"link": "qty-again.Column"}]}},
  {"id": "cell-added", "kind": "GetCell", "inputs": {"Table": {"link": "added.UpdatedTable"}, "Column": "Qty", "Row": 1}},
  {"id": "cell-unique", "kind": "GetCell", "inputs": {"Table": {"link": "read.Table"}, "Column": "name", "Row": 1}},
  {"id": "group-unique", "kind": "GroupBy", "inputs": {"Table": {"link": "read.Table"}, "Column": "id"}},
  {"id": "id-two", "kind": "ConstructFilter", "inputs": {"Column": "id", "Operator": "Equal", "Value": "2"}},
  {"id": "filter-unique", "kind": "ApplyFilter",
   "inputs": {"Table": {"link": "read.Table"}, "Filter": [{"link": "id-two.Filter"}], "Column": ["name"]}},
  {"id": "cell-miss", "kind": "GetCell", "inputs": {"Table": {"link": "read.Table"}, "Column": "qty", "Row": 1}},
  {"id": "blanks", "kind": "ReadTable", "inputs": {"File": "blanks.csv"}},
  {"id": "part-a", "kind": "ConstructFilter", "inputs": {"Column": " part ", "Operator": "Equal", "Value": "A"}},
  {"id": "blanks-filter", "kind": "ApplyFilter",
   "inputs": {"Table": {"link": "blanks.Table"}, "Filter": [{"link": "part-a.Filter"}]}},
  {"id": "blanks-cell", "kind": "GetCell", "inputs": {"Table": {"link": "blanks.Table"}, "Column": "part", "Row": 1}},
  {"id": "blanks-group", "kind": "GroupBy", "inputs": {"Table": {"link": "blanks.Table"}, "Column": " Part"}}
]})";

// One lookup by name: what the node gave out, which proves the column it used, and the note that
// must name this same column. A null port skips the output check. A null key turns the note check
// round: no key of the node may contain "ColumnTwins".
struct TwinCase {
    const char* node;
    const char* port;
    const char* value;  // the output's value, as JSON
    const char* key;    // the note, or null for none that names columns alike
    std::vector<const char*> fragments;
};

TEST(RunnerNotes, SayWhichOfTheColumnsNamedAlikeButForLetterCaseANodeUsed) {
    const fs::path dir = FreshDirectory("column-twins");
    // Columns 2 and 4 are the twins, and their cells are chosen so that each use of them shows
    // which was taken: "> 6" selects rows 2 and 3 by column 2 (3, 7, 12) but rows 1 and 2 by
    // column 4 (30, 70, 5).
    PlovdexTest::WriteBytes(dir / "twins.csv", "id,Qty,name,QTY\n1,3,a,30\n2,7,b,70\n3,12,c,5\n");
    // Here the twins are columns 1 and 3, alike only once case and blanks are set aside; row 1
    // holds A in one and B in the other.
    PlovdexTest::WriteBytes(dir / "blanks.csv", "Part,Name, part ,Qty\nA,x,B,1\n");
    PlovdexTest::WriteBytes(dir / "graph.json", kTwinsGraph);
    const RunResult run = RunRunner({"--json", "graph.json"}, dir);
    // An empty output would make the parse below throw without saying why; this shows the runner's
    // error text instead.
    ASSERT_FALSE(run.out.empty()) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    // Pointers into result, which is constant and lives to the end of the test, so they stay
    // valid.
    std::map<std::string, const nlohmann::json*> nodes;
    for (const nlohmann::json& node : result["nodes"]) nodes[node["id"]] = &node;

    // Get Cell minds letter case where the others do not: 'QTY' gives 30 from column 4, while
    // Group By with the same 'QTY' takes column 2 and gives 12, 3, 7, in text order. In cell-added
    // the new third twin would give "x"; 3 shows that the leftmost exact name wins. 'part' finds '
    // part ' in column 3, since 'Part' differs in case. Group By does not trim the name it is
    // given, so ' Part' matches no column: no groups, and no twins to report.
    const TwinCase cases[] = {
        {"filter",
         "Indicies",
         "[2, 3]",
         "plovdex-run::NoteFilterColumnTwins",
         {"filter 1 (QTY > 6) compared column 2 ('Qty'), the leftmost of the columns 2 ('Qty'), "
          "4 ('QTY'), which the name 'QTY' matches alike: Apply Filter ignores letter case"}},
        {"filter",
         "Cells",
         R"(["7", "12"])",
         "plovdex-run::NoteCellsColumnTwins",
         {"the Cells output holds column 2 ('Qty')", "which the name 'qty' matches alike"}},
        {"group",
         "Value",
         R"(["12", "3", "7"])",
         "plovdex-run::NoteGroupColumnTwins",
         {"the groups are of column 2 ('Qty'), the leftmost of the columns 2 ('Qty'), 4 ('QTY'), "
          "which the name 'QTY' matches alike: Group By ignores letter case"}},
        {"cell-upper",
         "Cell",
         R"("30")",
         "plovdex-run::NoteCellColumnTwins",
         {"the cell is from column 4 ('QTY'), the leftmost named 'QTY' in this letter case",
          "the name matches the columns 2 ('Qty'), 4 ('QTY')"}},
        {"cell-mixed",
         "Cell",
         R"("3")",
         "plovdex-run::NoteCellColumnTwins",
         {"the cell is from column 2 ('Qty')", "the columns 2 ('Qty'), 4 ('QTY')"}},
        // Add Column takes any name, one the table has too: Get Cell takes the leftmost.
        {"cell-added",
         "Cell",
         R"("3")",
         "plovdex-run::NoteCellColumnTwins",
         {"the cell is from column 2 ('Qty')", "the columns 2 ('Qty'), 4 ('QTY'), 5 ('Qty')"}},
        {"cell-unique", "Cell", R"("a")", nullptr, {}},
        {"group-unique", "Value", R"(["1", "2", "3"])", nullptr, {}},
        {"filter-unique", "Cells", R"(["b"])", nullptr, {}},
        // A miss has its own note, which names the column alike.
        {"cell-miss", nullptr, nullptr, nullptr, {}},
        // The header's names are trimmed for every lookup; Apply Filter trims the name too.
        {"blanks-filter",
         "Indicies",
         "[1]",
         "plovdex-run::NoteFilterColumnTwins",
         {"compared column 1 ('Part'), the leftmost of the columns 1 ('Part'), 3 (' part '), "
          "which the name ' part ' matches alike"}},
        {"blanks-cell",
         "Cell",
         R"("B")",
         "plovdex-run::NoteCellColumnTwins",
         {"the cell is from column 3 (' part '), the leftmost named 'part'",
          "the columns 1 ('Part'), 3 (' part ')"}},
        {"blanks-group", "Value", "[]", nullptr, {}},
    };
    for (const TwinCase& c : cases) {
        SCOPED_TRACE(c.node);
        // Looking up an absent id with [] would insert a null pointer, and the next line would
        // follow it.
        ASSERT_EQ(nodes.count(c.node), 1u) << run.out;
        const nlohmann::json& node = *nodes[c.node];
        if (c.port != nullptr) {
            const nlohmann::json* value = nullptr;
            for (const nlohmann::json& output : node["outputs"]) {
                if (output["port"] == c.port) value = &output["value"];
            }
            ASSERT_NE(value, nullptr) << node.dump(1);
            // Compared as parsed JSON: blanks in the expected text do not count, but types do, so
            // row numbers are [2, 3] and cells are ["7", "12"].
            EXPECT_EQ(*value, nlohmann::json::parse(c.value)) << c.port;
        }
        const nlohmann::json* found = nullptr;
        for (const nlohmann::json& note : node["notes"]) {
            const std::string key = note["key"];
            // With a key, exactly that note is sought. Without one, any twins note counts as
            // found, so a node may still have other notes, as cell-miss does for its miss.
            if (c.key != nullptr ? key == c.key : Contains(key, "ColumnTwins")) found = &note;
        }
        if (c.key == nullptr) {
            EXPECT_EQ(found, nullptr) << Describe(node["notes"]);
            // Nothing was found, as expected, so there is no text to look into.
            continue;
        }
        ASSERT_NE(found, nullptr) << c.key << ": " << Describe(node["notes"]);
        const std::string text = (*found)["text"];
        for (const char* fragment : c.fragments) {
            EXPECT_TRUE(Contains(text, fragment)) << fragment << "\n--- in: " << text;
        }
    }
}

// Each run of a node run once per element finds its own column, and its note says which run.
TEST(RunnerNotes, SayWhichRunOfANodeUsedWhichOfTheColumnsNamedAlike) {
    const fs::path dir = FreshDirectory("column-twins-runs");
    PlovdexTest::WriteBytes(dir / "twins.csv", "id,Qty,name,QTY\n1,3,a,30\n");
    PlovdexTest::WriteBytes(
        dir / "graph.json",
        R"({"nodes": [{"id": "read", "kind": "ReadTable", "inputs": {"File": "twins.csv"}},
                      {"id": "cells", "kind": "GetCell",
                       "inputs": {"Table": {"link": "read.Table"}, "Column": ["QTY", "name", "Qty"], "Row": 1}}]})");
    // Three names make three runs: 'QTY' is column 4, 'name' has no twin, 'Qty' is column 2. Runs
    // 1 and 3 each give a note with their own column, and run 2 must stay silent.
    const RunResult run = RunRunner({"graph.json"}, dir);
    for (const char* expected : {"  note: run 1 of 3: the cell is from column 4 ('QTY')",
                                 "  note: run 3 of 3: the cell is from column 2 ('Qty')"}) {
        EXPECT_TRUE(Contains(run.out, expected)) << expected << "\n--- got:\n" << run.out;
    }
    EXPECT_FALSE(Contains(run.out, "run 2 of 3")) << run.out;
}

// An object is shown by its own description, empty or not: an empty row is not "Row 2".
TEST(RunnerDescriptions, AreShownAsTheObjectGivesThemAndXmlByItsStart) {
    const fs::path dir = CopyNotes();
    const RunResult run = RunRunner({"--json", "descriptions.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    // The description of each node's first output, by node id. Reading it as a string throws if it
    // is null, so an empty text here is one the object really gave.
    std::map<std::string, std::string> described;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    for (const nlohmann::json& node : result["nodes"]) {
        described[node["id"].get<std::string>()] =
            node["outputs"][0]["description"].get<std::string>();
    }
    EXPECT_EQ(described["empty-row"], "");
    EXPECT_EQ(described["row-12"], "Row 12");
    EXPECT_EQ(described["no-header"], "");

    const fs::path xml = CopyExample("xml");
    // In the text report an XML value is shown by its own markup, and a list by its length, its
    // type and its elements, parted by "; ".
    const RunResult text = RunRunner({"xml/catalogue.json"}, xml);
    EXPECT_TRUE(
        Contains(text.out, "  -> Xml: <catalogue supplier=\"Brankov\"><part id=\"P-1004\">"))
        << text.out;
    EXPECT_TRUE(Contains(text.out, "-> Nodes: list of 3 XmlNode: <name>Bearing 6204-2RS</name>; "))
        << text.out;
    const nlohmann::json json =
        nlohmann::json::parse(RunRunner({"--json", "xml/catalogue.json"}, xml).out);
    const nlohmann::json& document = json["nodes"][0]["outputs"][0];
    // A document has no description of its own; the preview is a field beside it, so the two
    // cannot be confused.
    EXPECT_EQ(document["description"], "");
    const std::string preview = document["preview"];
    // rfind from position 0 can match at the start only, so this tests for a prefix; the line
    // after it, that the preview was cut and marked with dots.
    EXPECT_EQ(preview.rfind("<catalogue supplier=\"Brankov\">", 0), 0u) << preview;
    EXPECT_EQ(preview.substr(preview.size() - 3), "...");
}

// Entities are declared in the document type only: one in a comment after the root is none.
// The preview of a document too large to be written out for it is its start all the same.
TEST(RunnerNotes, LookOnlyWhereADocumentDeclaresItsEntities) {
    const fs::path dir = FreshDirectory("xml-start");
    // Text that looks like an entity declaration but stands in a comment: a plain search of the
    // file for "<!ENTITY" would find it and give a false note.
    PlovdexTest::WriteBytes(dir / "after.xml", "<r>1</r><!-- <!ENTITY x SYSTEM \"y\"> -->\n");
    // 5000 parts of 39 to 45 bytes each make a document of about 220,000 bytes.
    std::string large = "<catalogue>";
    for (int i = 0; i < 5000; ++i) {
        const std::string n = std::to_string(i);
        large += "<part id=\"" + n + "\"><name>part " + n + "</name></part>";
    }
    PlovdexTest::WriteBytes(dir / "large.xml", large + "</catalogue>\n");
    PlovdexTest::WriteBytes(
        dir / "graph.json",
        R"({"nodes": [{"id": "after", "kind": "ReadXml", "inputs": {"File": "after.xml"}},
                      {"id": "large", "kind": "ReadXml", "inputs": {"File": "large.xml"}}]})");
    // With --strict, a false note on either document would already change the status.
    const RunResult run = RunRunner({"--json", "--strict", "graph.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    for (const nlohmann::json& node : result["nodes"]) EXPECT_TRUE(node["notes"].empty()) << node;
    // Short enough to be shown whole, so there are no dots; the file's last line break is not part
    // of it.
    EXPECT_EQ(result["nodes"][0]["outputs"][0]["preview"],
              "<r>1</r><!-- <!ENTITY x SYSTEM \"y\"> -->");
    // Cut after 60 characters, in the middle of a tag: 11 for <catalogue>, 39 for the first part
    // and 10 for the start of the second, then the dots.
    EXPECT_EQ(result["nodes"][1]["outputs"][0]["preview"],
              "<catalogue><part id=\"0\"><name>part 0</name></part><part id=\"...");
}

// Not a note but a graph error: a literal operator outside the six never reaches a node.
TEST(RunnerOperators, ALiteralOperatorOutsideTheSixStopsTheGraphWithTheClosestName) {
    const fs::path dir = FreshDirectory("operator");
    fs::copy(fs::path(PLOVDEX_TEST_DATA_DIR) / "runner" / "bad" / "unknown-operator.json",
             dir / "graph.json");
    const RunResult run = RunRunner({"graph.json"}, dir);
    // Status 2 with no report at all: the graph is refused before a node runs, unlike status 1,
    // which comes with a full report.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The two names differ only in the case of one letter, so operators are matched exactly, and
    // the message offers the accepted spelling. The same sort of value coming out of a table
    // cannot be checked beforehand and gives the note NoteUnknownOperator instead.
    EXPECT_TRUE(Contains(run.err,
                         "graph.json: node 'small', port 'Operator': 'LessThanOrEqual' is not an "
                         "operator (did you mean 'LessThanorEqual'?); the operators are: Equal, "
                         "NotEqual, LessThan, LessThanorEqual, GreaterThan, GreaterThanorEqual"))
        << run.err;
    const RunResult german = RunRunner({"--lang", "de", "graph.json"}, dir);
    EXPECT_TRUE(Contains(german.err,
                         "'LessThanOrEqual' ist kein Operator (meintest du "
                         "'LessThanorEqual'?)"))
        << german.err;

    // Needs no graph. The list must spell the operator as the check above accepts it, so that a
    // name copied from there works.
    const RunResult kinds = RunRunner({"--kinds"}, dir);
    EXPECT_TRUE(Contains(kinds.out,
                         "  LessThanorEqual     <= the rows whose cell is less than or "
                         "equal to the value\n"))
        << kinds.out;
}

}  // namespace
}  // namespace Zavrel::Runner::Testing
