#include "cli/RunnerApp.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/files/Files.hpp>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/LibraryInitializer.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/text/ControlEscaping.hpp>

#include "cli/CommandLine.hpp"
#include "cli/FileWatch.hpp"
#include "cli/GraphFiles.hpp"
#include "cli/KindsListing.hpp"
#include "cli/OutOfMemory.hpp"
#include "cli/PluginLocation.hpp"
#include "cli/VersionText.hpp"
#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "graph/InputFile.hpp"
#include "notes/RunNotes.hpp"
#include "page/DotWriter.hpp"
#include "page/DrawnGraph.hpp"
#include "page/RunPage.hpp"
#include "report/JsonReport.hpp"
#include "report/LiveLine.hpp"
#include "report/OutputFile.hpp"
#include "report/PhaseLog.hpp"
#include "report/Presentation.hpp"
#include "report/ProgressLine.hpp"
#include "report/RejectsFile.hpp"
#include "report/ReportOutput.hpp"
#include "report/ScriptValues.hpp"
#include "report/TableOutput.hpp"
#include "report/TextReport.hpp"
#include "results/LoadedResults.hpp"
#include "results/ResultsWriter.hpp"
#include "results/StoredReuse.hpp"
#include "run/GraphExecutor.hpp"
#include "run/RerunMemory.hpp"
#include "text/RunnerText.hpp"
#include "text/SystemReason.hpp"

namespace Zavrel::Runner {
namespace {

// What is shown may hold bytes that are not UTF-8 (names from the system): show them as U+FFFD
// rather than fail to show anything.
constexpr auto kShowInvalidUtf8 = nlohmann::ordered_json::error_handler_t::replace;

// The runner's problems name files, ids and values from the graph: written out visibly, what
// a terminal would obey in them does nothing.
void Problem(const std::string& text) {
    std::fprintf(stderr, "plovdex-run: %s\n", Text::EscapeControls(text).c_str());
}

// What runs that take results again share (those of --watch, or the one of --reuse): the
// results kept from run to run, the entities declared by the first, whether the stored results
// of --reuse were taken in, and what the last run read and which of its nodes ran.
struct Reruns {
    explicit Reruns(int checking_level)
        : memory("checking level " + std::to_string(checking_level)) {}
    RerunMemory memory;
    std::optional<std::vector<EntitySpec>> declared;
    bool stored_read = false;                        // the results of --reuse were taken in
    FileIdentity graph_seen;                         // the graph file as the last run read it
    std::map<std::string, FileIdentity> loads_seen;  // the files of --load, as last read
    std::vector<std::string> ran, reused;
};

bool SameEntities(const std::vector<EntitySpec>& a, const std::vector<EntitySpec>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const EntitySpec& x, const EntitySpec& y) {
                          return x.name == y.name && x.tag == y.tag;
                      });
}

GraphErrors DeclareEntities(const Graph& graph) {
    GraphErrors errors;
    for (const EntitySpec& entity : graph.entities) {
        try {
            CAD::IEntityObjectProxy::Declare(entity.tag, UString(std::string_view(entity.name)));
        } catch (const std::invalid_argument&) {
            GraphError error;
            error.file = graph.file.string();
            error.problem = Text("plovdex-run::EntityTagTaken",
                                 "the tag %1 of entity %2 is already in use; choose another tag",
                                 {std::to_string(entity.tag), Quoted(entity.name)});
            errors.push_back(std::move(error));
        }
    }
    return errors;
}

// One of the things a run shows or writes once its nodes have run. One that runs out of memory
// is left out and said so; the others are still made, as what they need may fit.
bool MakeOutput(const std::function<std::string()>& doing, const std::function<bool()>& make) {
    const Activity activity(doing);
    try {
        return make();
    } catch (const std::bad_alloc&) {
        KeepMemoryInReserve();
        Problem(OutOfMemoryLeftOutMessage(doing()));
    } catch (const OutOfMemory& e) {
        Problem(OutOfMemoryLeftOutMessage(e.doing));
    }
    return false;
}

bool WriteFile(const std::string& path, const std::string& content) {
    std::string error;
    if (!WriteOutputFile(path, content, error)) {
        Problem(error);
        return false;
    }
    return true;
}

// The picture of the graph in DOT, when asked for.
bool WriteDotFile(const CommandLine& line, const Graph& graph, const Page::DrawnGraph& drawn) {
    return line.dot.empty() ||
           MakeOutput(
               [&] {
                   return Text("plovdex-run::DoingDot", "writing the graph to %1",
                               {Quoted(line.dot)});
               },
               [&] { return WriteFile(line.dot, Page::WriteDot(drawn, graph.file.string())); });
}

// Every suspect row of the run's Read Tables, when asked for.
bool WriteRejects(const CommandLine& line, const std::vector<RejectedRow>& rows) {
    return line.rejects.empty() ||
           MakeOutput(
               [&] {
                   return Text("plovdex-run::DoingRejects", "writing the suspect rows to %1",
                               {Quoted(line.rejects)});
               },
               [&] {
                   std::string error;
                   if (WriteRejectsFile(line.rejects, rows, error)) return true;
                   Problem(error);
                   return false;
               });
}

// A graph with problems is not run, but the page and the DOT file still show it with the
// problems marked (unless it is only checked, which writes nothing).
int ReportGraphErrors(ReportOutput& out, const CommandLine& line, const Graph& graph,
                      const GraphErrors& errors, const std::set<std::string>& loaded = {}) {
    if (!line.check && !line.html.empty()) {
        MakeOutput(
            [&] {
                return Text("plovdex-run::DoingPage", "making the page %1", {Quoted(line.html)});
            },
            [&] {
                return WriteFile(line.html,
                                 Page::InvalidGraphPage(graph, errors, loaded, line.watch));
            });
    }
    if (!line.check) WriteDotFile(line, graph, Page::DrawGraph(graph, {}, errors, loaded));
    if (line.json) {
        out.Write(JsonErrors(line.graph, errors).dump(2, ' ', false, kShowInvalidUtf8) + "\n");
    } else {
        for (const GraphError& error : errors) {
            std::fprintf(stderr, "%s\n", Text::EscapeControls(error.Format()).c_str());
        }
        Problem(Text("plovdex-run::GraphNotRun",
                     "the graph was not run: %1 problem(s) to correct first",
                     {std::to_string(errors.size())}));
    }
    return kExitBadInput;
}

LoadedGraph ReadGraph(const CommandLine& line, std::size_t input_limit) {
    return Doing(
        [&] {
            return Text("plovdex-run::DoingReadGraph", "reading the graph file %1",
                        {Quoted(line.graph)});
        },
        [&] { return LoadGraphFile(line.graph, input_limit); });
}

// Says each problem of the command line's use, as JSON on the standard output with --json;
// true when there were any.
bool SayUsageProblems(ReportOutput& out, bool json, const std::string& graph,
                      const std::vector<std::string>& problems) {
    if (problems.empty()) return false;
    if (json) {
        out.Write(JsonUsageErrors(graph, problems).dump(2, ' ', false, kShowInvalidUtf8) + "\n");
    } else {
        for (const std::string& problem : problems) Problem(problem);
    }
    return true;
}

bool SayUsageProblems(ReportOutput& out, const CommandLine& line,
                      const std::vector<std::string>& problems) {
    return SayUsageProblems(out, line.json, line.graph, problems);
}

// The files the runner itself writes (--html, --save, --dot, --output) can be written: said
// before anything runs rather than after the whole graph has.
bool CheckOutputFolders(ReportOutput& out, const CommandLine& line) {
    std::vector<std::string> files = {line.html, line.save, line.dot, line.rejects, line.reuse};
    for (const OutputRequest& request : line.outputs) files.push_back(request.file);
    std::vector<std::string> problems;
    for (const std::string& file : files) {
        if (file.empty()) continue;
        if (std::optional<std::string> problem = WritableFolderProblem(file)) {
            problems.push_back(std::move(*problem));
        }
    }
    return !SayUsageProblems(out, line, problems);
}

// Brings back the results of --load; false, once the problems are said, when a file cannot be
// brought back or a node of the graph has the id of a loaded one.
bool BringBackResults(ReportOutput& out, const CommandLine& line, const Graph& graph,
                      std::size_t input_limit, LoadedResults& results) {
    std::vector<std::string> problems;
    for (const std::string& file : line.load) {
        Doing(
            [&] {
                return Text("plovdex-run::DoingLoad", "bringing back the results in %1",
                            {Quoted(file)});
            },
            [&] { results.Load(file, problems, input_limit); });
    }
    for (const NodeSpec& node : graph.nodes) {
        if (results.Objects().count(node.id) != 0) {
            problems.push_back(Text("plovdex-run::LoadedIdClash",
                                    "node %1 is also a node of the loaded results; rename "
                                    "one of them",
                                    {Quoted(node.id)}));
        }
    }
    return !SayUsageProblems(out, line, problems);
}

ValidatedGraph Validate(const Graph& graph, const LoadedResults& results) {
    return Doing([] { return Text("plovdex-run::DoingValidate", "checking the graph"); },
                 [&] { return ValidateGraph(graph, results.Shapes()); });
}

// The nodes and ports that --list, --print and --output name are in the graph; false, once the
// problems are said, when one is not.
bool CheckSelections(ReportOutput& out, const CommandLine& line, const Graph& graph) {
    std::vector<std::string> problems = CheckSelectors(graph, line.list, "--list");
    const auto add = [&](std::vector<std::string> more) {
        for (std::string& problem : more) problems.push_back(std::move(problem));
    };
    add(CheckSelectors(graph, line.print, "--print"));
    std::vector<OutputSelector> outputs;
    for (const OutputRequest& request : line.outputs) outputs.push_back(request.output);
    add(CheckSelectors(graph, outputs, "--output"));
    return !SayUsageProblems(out, line, problems);
}

// --check: the graph passed validation; what is left is whether the files it names are there.
int ReportCheck(ReportOutput& out, const CommandLine& line, const Graph& graph) {
    const GraphErrors errors = CheckGraphFiles(graph);
    if (!errors.empty()) return ReportGraphErrors(out, line, graph, errors);
    if (line.json) {
        out.Write(JsonErrors(line.graph, {}, kExitClean).dump(2, ' ', false, kShowInvalidUtf8) +
                  "\n");
    } else if (!line.quiet) {
        out.Write(Text("plovdex-run::Checked",
                       "the graph %1 and the files it reads and writes are in order: %2 node(s), "
                       "none run",
                       {Quoted(line.graph), std::to_string(graph.nodes.size())}) +
                  "\n");
    }
    return kExitClean;
}

// An installed example writes its files beside its graph, in the package's folder: a user cannot
// write there, and root should not (purging the package would leave the files). Say how to copy
// the examples rather than let every Write Table node fail on it.
bool OutsideInstalledExamples(const Graph& graph) {
    if (std::none_of(graph.nodes.begin(), graph.nodes.end(),
                     [](const NodeSpec& node) { return node.kind == "WriteTable"; })) {
        return true;
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return true;
    const std::filesystem::path examples =
        std::filesystem::weakly_canonical(self.parent_path() / PLOVDEX_RUNNER_TO_EXAMPLES, error);
    const std::filesystem::path folder = std::filesystem::weakly_canonical(
        graph.directory.empty() ? std::filesystem::path(".") : graph.directory, error);
    if (error || examples.empty() ||
        std::mismatch(examples.begin(), examples.end(), folder.begin(), folder.end()).first !=
            examples.end()) {
        return true;
    }
    Problem(Text("plovdex-run::InstalledExample",
                 "the graph writes its files beside itself, and %1 is the installed examples' "
                 "folder, which cannot be written (nor should be as root: purging the package "
                 "would leave the files there); copy the examples and run the copy: cp -r %2 "
                 "~/plovdex-examples",
                 {Quoted(folder.string()), examples.string()}));
    return false;
}

// What the run keeps of the nodes' outputs: those listed or printed, or all of them for --save.
ExecutionOptions KeptOutputs(const CommandLine& line) {
    ExecutionOptions options;
    for (const OutputSelector& s : line.list) options.keep.insert(s.node);
    for (const OutputSelector& s : line.print) options.keep.insert(s.node);
    for (const OutputRequest& r : line.outputs) options.keep.insert(r.output.node);
    options.keep_all = !line.save.empty();
    // Between processes only what is worth storing is kept to the end; --watch keeps all.
    if (!line.reuse.empty() && !line.watch) {
        options.worth_keeping = [](const Rule::ObjectProxyMap& outputs) {
            return WorthStoring(outputs);
        };
    }
    return options;
}

// Those who watch the run, told of each node in this order: the notes, the values of --json
// and the page when they are asked for, the live line and the progress line.
class RunObservers {
public:
    /// Made for a run of `executor`, and added to it.
    RunObservers(const CommandLine& line, const Graph& graph, GraphExecutor& executor,
                 const std::set<std::string>& loaded_ids)
        : m_notes(graph, !line.rejects.empty()) {
        if (line.json) m_values.emplace(line.json_rows, graph.directory);
        if (!line.html.empty()) {
            Page::PageOptions options;
            options.limits.rows = line.html_rows;
            for (const OutputSelector& s : line.print) options.limits.print.insert(s.node);
            options.loaded = loaded_ids;
            options.refresh = line.watch;
            m_page.emplace(graph, executor, std::move(options));
        }
        // A benchmark's clocks go first, so that the others' work counts as the node's, as
        // in its report time.
        if (const char* phases = std::getenv(kPhaseLogVariable); phases && *phases) {
            executor.AddObserver(m_phases.emplace(phases));
        }
        executor.AddObserver(m_notes);
        if (m_values) executor.AddObserver(*m_values);
        if (m_page) executor.AddObserver(*m_page);
        // Quiet, the run says nothing but its errors: no progress either. The live line is
        // for a person reading the text report, not for a script reading JSON; it is erased
        // before the progress line says how the node ended.
        if (!line.quiet && !line.json) executor.AddObserver(m_live.emplace());
        if (!line.quiet) executor.AddObserver(m_progress.emplace());
    }
    // The executor holds their addresses.
    RunObservers(const RunObservers&) = delete;
    RunObservers& operator=(const RunObservers&) = delete;

    /// Every suspect row of the Read Tables, when --rejects asks for them.
    std::vector<RejectedRow> Rejects() const { return m_notes.Rejects(); }
    /// The page, when one is asked for.
    const Page::RunPage* Page() const { return m_page ? &*m_page : nullptr; }

    /// Says why the times of the run's phases could not be written, when they were asked for
    /// and could not be; false then.
    bool PhasesWritten() const {
        if (!m_phases || !m_phases->Error()) return true;
        Problem(*m_phases->Error());
        return false;
    }

private:
    std::optional<PhaseLog> m_phases;  // for PLOVDEX_PHASES
    RunNotes m_notes;
    std::optional<ScriptValues> m_values;  // for --json
    std::optional<Page::RunPage> m_page;   // for --html
    std::optional<LiveLine> m_live;
    std::optional<ProgressLine> m_progress;
};

int ExitStatus(const CommandLine& line, const std::vector<NodeReport>& reports) {
    for (const NodeReport& report : reports) {
        if (!report.Clean() || (line.strict && !report.notes.empty())) return kExitReported;
    }
    return kExitClean;
}

// Each node that failed or was not run, as the report says it, on the standard error: what a
// quiet run still says.
void SayUnsuccessful(const std::vector<NodeReport>& reports) {
    for (const NodeReport& report : reports) {
        if (report.status != NodeStatus::Succeeded) {
            std::fputs(FormatNodeReport(report).c_str(), stderr);
        }
    }
}

// The report on the standard output: the text report or --json, with the listings and
// print-outs asked for.
bool WriteReport(ReportOutput& out, const CommandLine& line, const Graph& graph,
                 const GraphExecutor& executor, int status) {
    return MakeOutput([] { return Text("plovdex-run::DoingReport", "making the report"); },
                      [&] {
                          std::string listing;
                          for (const std::string& note : ListOutputs(executor, line.list)) {
                              listing += Text::EscapeControls(note) + "\n";
                          }
                          if (!line.list.empty())
                              listing += InfoWindow::RenderText(*InfoWindow::GetDocument());
                          const std::string printed = PrintOutputs(executor, line.print);
                          if (line.json) {
                              nlohmann::ordered_json json =
                                  JsonReport(graph.file.string(), executor.Reports(), status);
                              if (!line.list.empty()) json["listing"] = listing;
                              if (!line.print.empty()) json["printout"] = printed;
                              out.Write(json.dump(2, ' ', false, kShowInvalidUtf8) + "\n");
                          } else {
                              // Quiet, only the listings and print-outs asked for are shown,
                              // and what did not succeed is said as an error.
                              std::string gap;
                              if (line.quiet) {
                                  SayUnsuccessful(executor.Reports());
                              } else {
                                  out.Write(FormatTextReport(executor.Reports(), line.timings));
                                  gap = "\n";
                              }
                              if (!line.list.empty()) {
                                  out.Write(gap);
                                  out.Write(listing);
                                  gap = "\n";
                              }
                              if (!printed.empty()) out.Write(gap + EscapeLines(printed));
                          }
                          return true;
                      });
}

bool WritePage(const CommandLine& line, const Page::RunPage& page,
               const std::vector<NodeReport>& reports, int status) {
    return MakeOutput(
        [&] { return Text("plovdex-run::DoingPage", "making the page %1", {Quoted(line.html)}); },
        [&] { return WriteFile(line.html, page.Finish(reports, status)); });
}

bool SaveResults(const CommandLine& line, const Graph& graph, const GraphExecutor& executor) {
    return MakeOutput(
        [&] {
            return Text("plovdex-run::DoingSave", "storing the results in %1", {Quoted(line.save)});
        },
        [&] {
            std::string error;
            if (WriteResultsFile(line.save, graph, executor, error)) return true;
            Problem(error);
            return false;
        });
}

// --reuse: the results stored by a run before, to be taken again where nothing changed. A file
// that is not there yet is the first run's; one that cannot be taken in is said, and the graph
// runs in full.
void TakeStoredResults(const CommandLine& line, std::size_t input_limit, Reruns& reruns) {
    if (line.reuse.empty() || reruns.stored_read) return;
    reruns.stored_read = true;
    std::error_code error;
    if (!std::filesystem::exists(line.reuse, error)) return;
    std::vector<std::string> problems;
    LoadedResults stored;
    if (stored.Load(line.reuse, problems, input_limit)) {
        RestoreStoredReuse(stored.Reuse(), stored.Objects(), reruns.memory, problems);
    }
    for (const std::string& problem : problems) {
        Problem(Text("plovdex-run::ReuseNotTaken", "--reuse %1: %2; those nodes run again",
                     {Quoted(line.reuse), problem}));
    }
}

bool StoreResultsForReuse(const CommandLine& line, const Graph& graph,
                          const GraphExecutor& executor, const Reruns* reruns) {
    if (line.reuse.empty() || !reruns) return true;
    return MakeOutput(
        [&] {
            return Text("plovdex-run::DoingSave", "storing the results in %1",
                        {Quoted(line.reuse)});
        },
        [&] {
            std::string error;
            if (WriteResultsFile(line.reuse, graph, executor, error, &reruns->memory)) return true;
            Problem(error);
            return false;
        });
}

// The tables of --output, each to its file or the standard output.
bool WriteTableOutputs(ReportOutput& out, const CommandLine& line, const GraphExecutor& executor) {
    bool written = true;
    for (const OutputRequest& request : line.outputs) {
        const std::string label = request.output.node + "." + request.output.port;
        written = MakeOutput(
                      [&] {
                          return Text("plovdex-run::DoingOutput", "writing %1 to %2",
                                      {label, Quoted(request.file)});
                      },
                      [&] {
                          const std::vector<SelectedOutput> selected =
                              SelectOutputs(executor, request.output);
                          if (selected.empty()) {
                              Problem(Text("plovdex-run::OutputMissing",
                                           "%1 was not written: the run gave no such output "
                                           "(see the node's report)",
                                           {label}));
                              return false;
                          }
                          std::string error;
                          const std::optional<std::string> text = TableOutputText(
                              label, selected.front().object, request.format, error);
                          if (!text) {
                              Problem(error);
                              return false;
                          }
                          if (request.file != "-") return WriteFile(request.file, *text);
                          out.Write(*text);
                          return true;
                      }) &&
                  written;
    }
    return written;
}

// What a run shows and writes once its nodes have run. The report goes to the standard output
// first; whatever becomes of it (a reader gone, a full disk, no memory for it), the files are
// written after it. False when any of them could not be made.
bool ShowRun(ReportOutput& out, ReportOutput& report, const CommandLine& line, const Graph& graph,
             const GraphExecutor& executor, const RunObservers& observers,
             const std::set<std::string>& loaded_ids, int status, const Reruns* reruns) {
    auto document = InfoWindow::GetDocument();
    document->Clear();
    bool shown = WriteReport(report, line, graph, executor, status);
    shown = WriteTableOutputs(out, line, executor) && shown;
    if (const Page::RunPage* page = observers.Page()) {
        shown = WritePage(line, *page, executor.Reports(), status) && shown;
    }
    shown = WriteDotFile(line, graph, Page::DrawGraph(graph, executor.Reports(), {}, loaded_ids)) &&
            shown;
    shown = WriteRejects(line, observers.Rejects()) && shown;
    if (!line.save.empty()) shown = SaveResults(line, graph, executor) && shown;
    shown = StoreResultsForReuse(line, graph, executor, reruns) && shown;
    document->Clear();
    return shown;
}

// Where the report goes: the standard output, unless an --output table goes there.
bool OutputTakesStdout(const CommandLine& line) {
    return std::any_of(line.outputs.begin(), line.outputs.end(),
                       [](const OutputRequest& r) { return r.file == "-"; });
}

// Everything that holds host objects, in the order they must go before the plug-in unloads.
// The entities of the graph, declared once for runs that keep results: declared again only
// when they changed, and then the results made with the ones before go.
GraphErrors DeclareEntitiesOnce(const Graph& graph, Reruns* reruns) {
    if (!reruns) return DeclareEntities(graph);
    if (reruns->declared && SameEntities(*reruns->declared, graph.entities)) return {};
    if (reruns->declared) {
        reruns->memory.Clear();
        CAD::IEntityObjectProxy::ClearAll();
    }
    GraphErrors errors = DeclareEntities(graph);
    if (errors.empty()) reruns->declared = graph.entities;
    return errors;
}

void NoteWhatRan(const std::vector<NodeReport>& reports, Reruns* reruns) {
    if (!reruns) return;
    reruns->ran.clear();
    reruns->reused.clear();
    for (const NodeReport& report : reports) {
        (report.rerun == RerunMark::Reused ? reruns->reused : reruns->ran).push_back(report.id);
    }
}

// Runs the graph once; with `reruns`, taking again what the runs before made where nothing
// they were made from changed.
int RunGraph(ReportOutput& out, ReportOutput& err, const CommandLine& line, std::size_t input_limit,
             Reruns* reruns) {
    if (!CheckOutputFolders(out, line)) return kExitBadInput;
    if (reruns) {
        reruns->graph_seen = FileIdentity::Of(line.graph);
        for (const std::string& file : line.load) reruns->loads_seen[file] = FileIdentity::Of(file);
    }
    LoadedGraph loaded = ReadGraph(line, input_limit);
    ApplySetValues(loaded.graph, line.set);
    const Graph& graph = loaded.graph;
    if (!loaded.errors.empty()) return ReportGraphErrors(out, line, graph, loaded.errors);
    const GraphErrors entity_errors = DeclareEntitiesOnce(graph, reruns);
    if (!entity_errors.empty()) return ReportGraphErrors(out, line, graph, entity_errors);

    LoadedResults results;
    if (!BringBackResults(out, line, graph, input_limit, results)) return kExitBadInput;
    std::set<std::string> loaded_ids;
    for (const auto& [id, outputs] : results.Objects()) loaded_ids.insert(id);
    const ValidatedGraph validated = Validate(graph, results);
    if (!validated.errors.empty()) {
        return ReportGraphErrors(out, line, graph, validated.errors, loaded_ids);
    }
    if (!CheckSelections(out, line, graph)) return kExitBadInput;
    if (line.check) return ReportCheck(out, line, graph);
    if (!OutsideInstalledExamples(graph)) return kExitBadInput;
    if (reruns) TakeStoredResults(line, input_limit, *reruns);

    GraphExecutor executor(graph, validated.order, results.Objects(),
                           reruns ? &reruns->memory : nullptr);
    const RunObservers observers(line, graph, executor, loaded_ids);
    executor.Run(KeptOutputs(line));
    NoteWhatRan(executor.Reports(), reruns);
    const int status = ExitStatus(line, executor.Reports());
    ReportOutput& report = OutputTakesStdout(line) ? err : out;
    const bool phases = observers.PhasesWritten();
    return ShowRun(out, report, line, graph, executor, observers, loaded_ids, status, reruns) &&
                   phases
               ? status
               : kExitBadInput;
}

std::optional<std::size_t> InputLimit() {
    const char* given = std::getenv(kInputLimitVariable);
    if (given == nullptr || *given == '\0') return kDefaultInputLimit;
    const std::optional<std::size_t> limit = ParseSize(given);
    if (!limit) {
        Problem(Text("plovdex-run::BadInputLimit",
                     "%1=%2 is not a size: write a whole number of bytes, or of K, M or G "
                     "(such as 64M)",
                     {kInputLimitVariable, given}));
    }
    return limit;
}

// A language without a catalogue is said once, with the languages there are.
void SayIfNoMessagesIn(const std::string& language) {
    if (language.empty() || System::L10N::IsAvailableLanguage(language)) return;
    std::string languages;
    for (const std::string& known : System::L10N::AvailableLanguages()) {
        languages += (languages.empty() ? "" : ", ") + known;
    }
    Problem(Text("plovdex-run::UnknownLanguage",
                 "there are no messages in the language %1, so they are shown in English; "
                 "the languages are %2",
                 {Quoted(language), languages}));
}

// --kinds: every node kind and object type, or the one kind the graph's place on the line names.
int ShowKinds(ReportOutput& out, const CommandLine& line) {
    if (line.json) {
        if (const auto kinds = KindsJson(line.graph)) {
            out.Write(kinds->dump(2, ' ', false, kShowInvalidUtf8) + "\n");
            return kExitClean;
        }
    } else if (const auto kinds = FormatKinds(line.graph)) {
        out.Write(*kinds);
        return kExitClean;
    }
    SayUsageProblems(out, line, {UnknownKindProblem(line.graph)});
    return kExitBadInput;
}

// The plug-in, or null once it is said why it cannot be loaded.
std::unique_ptr<System::PluginLibrary> LoadPlugin(const std::string& path) {
    try {
        return std::make_unique<System::PluginLibrary>(path);
    } catch (const std::exception& e) {
        Problem(Text("plovdex-run::NoPlugin",
                     "the plug-in %1 cannot be loaded (%2); build it, or name it with --plugin",
                     {Quoted(path), e.what()}));
        return nullptr;
    }
}

std::string Names(const std::vector<std::string>& ids) {
    std::string names;
    for (const std::string& id : ids) names += (names.empty() ? "" : ", ") + Quoted(id);
    return names.empty() ? "-" : names;
}

// The files a wait for a change watches: the graph file and those the kept results were read
// from, each as it was read.
std::vector<WatchedFile> FilesToWatch(const CommandLine& line, const Reruns& reruns) {
    std::vector<WatchedFile> files = {{line.graph, reruns.graph_seen, std::nullopt}};
    for (const auto& [path, identity] : reruns.loads_seen) {
        files.push_back({path, identity, std::nullopt});
    }
    const std::map<std::string, FileIdentity> written = reruns.memory.FilesWritten();
    for (const auto& [path, identity] : reruns.memory.FilesRead()) {
        const auto own = written.find(path);
        files.push_back(
            {path, identity,
             own == written.end() ? std::nullopt : std::optional<FileIdentity>(own->second)});
    }
    return files;
}

// --watch: runs the graph, then again after each change of a file it read, until an ending
// signal comes while it waits; the status is then that of a process the signal ended.
int WatchGraph(ReportOutput& out, ReportOutput& err, const CommandLine& line,
               std::size_t input_limit, Reruns& reruns) {
    for (;;) {
        {
            Rule::ObjectScope run;  // what this run leaves unretained goes before the next
            RunGraph(out, err, line, input_limit, &reruns);
        }
        if (!reruns.ran.empty() || !reruns.reused.empty()) {
            Problem(Text("plovdex-run::WatchRan", "ran: %1; reused: %2",
                         {Names(reruns.ran), Names(reruns.reused)}));
        }
        out.Finish();
        err.Finish();
        const std::vector<WatchedFile> files = FilesToWatch(line, reruns);
        Problem(Text("plovdex-run::Watching", "watching %1 file(s) for a change; Ctrl+C ends",
                     {std::to_string(files.size())}));
        std::fflush(stderr);
        const WatchEnd end = WaitForChange(files, Problem);
        if (!end.cannot_watch.empty()) {
            Problem(Text("plovdex-run::CannotWatch", "files cannot be watched for a change (%1)",
                         {end.cannot_watch}));
            return kExitBadInput;
        }
        if (end.signal != 0) return 128 + end.signal;
        for (const std::string& file : end.changed) {
            Problem(Text("plovdex-run::WatchChanged", "%1 changed: running the graph again",
                         {Quoted(file)}));
        }
        reruns.ran.clear();
        reruns.reused.clear();
    }
}

// Runs the graph while the plug-in is loaded: every host object of the run goes before it.
int RunWithPlugin(ReportOutput& out, ReportOutput& err, const CommandLine& line,
                  std::size_t input_limit) {
    // The host's threads: the default (PLOVDEX_THREADS, else one per processor) unless asked.
    if (line.threads != 0) System::Parallel::SetThreads(line.threads);
    // The runner expands the names written in the graph itself (ExpandWrittenName); a name a
    // node gets from another node stays as it stands: what a cell holds never reaches the
    // environment.
    Files::SetNameExpansion(Files::NameExpansionChoice::AsTheyStand);
    int status = kExitBadInput;
    {
        Diagnostics::CheckingLevelScope level(line.checking_level);
        Rule::ObjectScope run;  // what the run leaves unretained goes before the plug-in
        try {
            std::optional<Reruns> reruns;
            if (line.watch || !line.reuse.empty()) reruns.emplace(line.checking_level);
            status = line.watch
                         ? WatchGraph(out, err, line, input_limit, *reruns)
                         : RunGraph(out, err, line, input_limit, reruns ? &*reruns : nullptr);
        } catch (const OutOfMemory& e) {
            Problem(OutOfMemoryMessage(e.doing));
        } catch (const std::bad_alloc&) {
            Problem(Text("plovdex-run::OutOfMemoryStopped", "out of memory; the run was stopped"));
        }
    }
    Rule::ObjectScope::DrainRoot();
    CAD::IEntityObjectProxy::ClearAll();
    Rule::ObjectScope::DrainRoot();
    return status;
}

int RunCommand(ReportOutput& out, ReportOutput& err, const std::vector<std::string>& arguments) {
    // The language first, so that a mistake on the command line is said in it too.
    const std::string language = LanguageOption(arguments);
    System::L10N::SetLanguage(language);
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(arguments, error);
    if (!line) {
        if (JsonOption(arguments)) {
            SayUsageProblems(out, true, "", {error});
            return kExitBadInput;
        }
        Problem(error);
        Problem(Text("plovdex-run::SeeHelp", "run plovdex-run --help to see the options"));
        return kExitBadInput;
    }
    SayIfNoMessagesIn(language);
    if (line->help) {
        out.Write(HelpText());
        return kExitClean;
    }
    const std::string plugin_path = line->plugin.empty() ? DefaultPluginPath() : line->plugin;
    if (line->version) {
        out.Write(EscapeLines(VersionText(plugin_path)));  // the path is the user's
        return kExitClean;
    }
    if (line->kinds) return ShowKinds(out, *line);
    const std::optional<std::size_t> input_limit = InputLimit();
    if (!input_limit) return kExitBadInput;
    const std::unique_ptr<System::PluginLibrary> plugin = LoadPlugin(plugin_path);
    if (!plugin) return kExitBadInput;
    return RunWithPlugin(out, err, *line, *input_limit);
}

}  // namespace

int RunApplication(const std::vector<std::string>& arguments) {
    ReportOutput out(stdout);
    ReportOutput err(stderr);  // the report, when --output writes a table to the standard output
    int status = RunCommand(out, err, arguments);
    // A report lost on a full disk must not pass for a clean run; a reader that went away
    // (plovdex-run ... | head) took what it wanted, and the run's files are written anyway.
    err.Finish();
    if (const int error = out.Finish(); error != 0) {
        Problem(Text("plovdex-run::OutputNotWritten",
                     "the results could not be written in full to the standard output (%1); "
                     "do not rely on what arrived",
                     {SystemReason(error)}));
        status = kExitBadInput;
    }
    return status;
}

}  // namespace Zavrel::Runner
