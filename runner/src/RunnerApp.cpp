/*
 * Carries a run from the arguments to the exit status. RunApplication sets the language, parses
 * the options, answers those that need no plug-in, then loads the plug-in and calls RunGraph.
 * RunGraph loads and checks everything before the executor starts, then reports, lists, prints and
 * saves what the run kept. Lifetimes matter throughout: the plug-in is loaded before the run's
 * objects exist and must outlive them. Results go to standard output and problems to standard
 * error, except that graph errors under --json are written as JSON to standard output.
 */
#include "RunnerApp.hpp"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

#include "CommandLine.hpp"
#include "FileReplacement.hpp"
#include "GraphExecutor.hpp"
#include "GraphLoader.hpp"
#include "GraphValidator.hpp"
#include "JsonReport.hpp"
#include "KindsListing.hpp"
#include "PluginLocation.hpp"
#include "Presentation.hpp"
#include "ResultStore.hpp"
#include "RunnerText.hpp"
#include "TextReport.hpp"
#include "VersionText.hpp"

namespace Zavrel::Runner {
namespace {

// What is shown may hold bytes that are not UTF-8 (names from the system): show them as U+FFFD
// rather than fail to show anything.
constexpr auto kShowInvalidUtf8 = nlohmann::ordered_json::error_handler_t::replace;

void Problem(const std::string& text) { std::fprintf(stderr, "plovdex-run: %s\n", text.c_str()); }

// fwrite with the size writes the text whole, even if it holds a zero byte.
void Out(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Used for errors from loading, declaring entities and validating alike, so each stage ends the
// run with the same status.
int ReportGraphErrors(const CommandLine& line, const GraphErrors& errors) {
    if (line.json) {
        Out(JsonErrors(line.graph, errors).dump(2, ' ', false, kShowInvalidUtf8) + "\n");
    } else {
        for (const GraphError& error : errors) {
            std::fprintf(stderr, "%s\n", error.Format().c_str());
        }
        Problem(Text("plovdex-run::GraphNotRun",
                     "the graph was not run: %1 problem(s) to correct first",
                     {std::to_string(errors.size())}));
    }
    return kExitBadInput;
}

// Goes on after a taken tag, so that one run reports every clash. Entities declared here outlive
// the graph; RunApplication clears them at the end.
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

bool WriteHtml(const std::string& path, const std::string& page) {
    std::string error;
    if (!ReplaceFile(path, page, error)) {
        Problem(error);
        return false;
    }
    return true;
}

// Everything that holds host objects, in the order they must go before the plug-in unloads.
int RunGraph(const CommandLine& line) {
    LoadedGraph loaded = LoadGraphFile(line.graph);
    if (!loaded.errors.empty()) return ReportGraphErrors(line, loaded.errors);
    const Graph& graph = loaded.graph;

    GraphErrors entity_errors = DeclareEntities(graph);
    if (!entity_errors.empty()) return ReportGraphErrors(line, entity_errors);

    // Declared before the executor, which is given its objects, so that it is destroyed after the
    // executor.
    LoadedResults results;
    std::vector<std::string> usage_problems;
    // The result of Load is not needed: each failure leaves its text in `usage_problems`, and the
    // problems of all files are shown together with the id clashes.
    for (const std::string& file : line.load) results.Load(file, usage_problems);
    for (const NodeSpec& node : graph.nodes) {
        // Links name loaded outputs as "node.Port", just like outputs of the graph's own nodes, so
        // an id in both places would be ambiguous.
        if (results.Objects().count(node.id) != 0) {
            usage_problems.push_back(Text("plovdex-run::LoadedIdClash",
                                          "node %1 is also a node of the loaded results; rename "
                                          "one of them",
                                          {Quoted(node.id)}));
        }
    }
    if (!usage_problems.empty()) {
        for (const std::string& problem : usage_problems) Problem(problem);
        return kExitBadInput;
    }

    // Needs the shapes of the loaded outputs because links may lead to them; it also yields the
    // order in which the executor is to take the nodes.
    ValidatedGraph validated = ValidateGraph(graph, results.Shapes());
    if (!validated.errors.empty()) return ReportGraphErrors(line, validated.errors);

    // A mistyped selector is found here, before any node has run, and both options are checked
    // before the run is given up.
    for (const std::string& problem : CheckSelectors(graph, line.list, "--list")) {
        usage_problems.push_back(problem);
    }
    for (const std::string& problem : CheckSelectors(graph, line.print, "--print")) {
        usage_problems.push_back(problem);
    }
    if (!usage_problems.empty()) {
        for (const std::string& problem : usage_problems) Problem(problem);
        return kExitBadInput;
    }

    // --html without --list shows every node; with --list the page holds the same selection as the
    // text.
    const std::vector<OutputSelector> listed =
        line.list.empty() && !line.html.empty() ? AllNodes(graph) : line.list;
    ExecutionOptions options;
    // Listing and printing happen after the run, so the nodes they name must be marked for keeping
    // beforehand. --save stores every node's outputs and therefore keeps all.
    for (const OutputSelector& s : listed) options.keep.insert(s.node);
    for (const OutputSelector& s : line.print) options.keep.insert(s.node);
    options.keep_all = !line.save.empty();
    options.progress = true;
    if (line.json) options.script_rows = line.json_rows;

    GraphExecutor executor(graph, validated.order, results.Objects());
    executor.Run(options);

    int status = kExitClean;
    for (const NodeReport& report : executor.Reports()) {
        // A node that succeeded but left a warning, port error or log line is not clean either, so
        // it changes the status too.
        if (!report.Clean()) status = kExitReported;
    }

    auto document = InfoWindow::GetDocument();
    // The window's document is emptied first, so that the listing holds only what ListOutputs
    // adds.
    document->Clear();
    const std::vector<std::string> notes = ListOutputs(graph, executor, listed);
    std::string listing;
    for (const std::string& note : notes) listing += note + "\n";
    // The text listing and the HTML page below are both rendered from this one filled document, so
    // it must not be cleared between them.
    if (!line.list.empty()) listing += InfoWindow::RenderText(*document);
    const std::string printed = PrintOutputs(graph, executor, line.print);
    if (line.json) {
        nlohmann::ordered_json json = JsonReport(graph.file.string(), executor.Reports(), status);
        // In JSON mode the listing and print-out become members of the one object, which keeps
        // standard output a single JSON value.
        if (!line.list.empty()) json["listing"] = listing;
        if (!line.print.empty()) json["printout"] = printed;
        Out(json.dump(2, ' ', false, kShowInvalidUtf8) + "\n");
    } else {
        Out(FormatTextReport(executor.Reports(), line.timings));
        if (!line.list.empty()) {
            Out("\n");
            Out(listing);
        }
        if (!printed.empty()) Out("\n" + printed);
    }
    // Files are written after the report is out, so a failed write does not cost the user the
    // results on screen. It replaces the status set from the reports, and a failed page does not
    // stop --save.
    if (!line.html.empty() &&
        !WriteHtml(line.html, InfoWindow::RenderHtml(*document, graph.file.string()))) {
        status = kExitBadInput;
    }
    if (!line.save.empty()) {
        std::string error;
        if (!WriteResultsFile(line.save, StoreResults(graph, executor), error)) {
            Problem(error);
            status = kExitBadInput;
        }
    }
    document->Clear();
    return status;
}

}  // namespace

int RunApplication(const std::vector<std::string>& arguments) {
    // The language first, so that a mistake on the command line is said in it too.
    const std::string language = LanguageOption(arguments);
    System::L10N::SetLanguage(language);
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(arguments, error);
    // The parse result is tested before the language, so a command line with a mistake gives only
    // that message and the hint.
    if (!line) {
        Problem(error);
        Problem(Text("plovdex-run::SeeHelp", "run plovdex-run --help to see the options"));
        return kExitBadInput;
    }
    // An unknown language is only a notice and the run goes on; an empty one means none was asked
    // for.
    if (!language.empty() && !System::L10N::IsAvailableLanguage(language)) {
        std::string languages;
        for (const std::string& known : System::L10N::AvailableLanguages()) {
            languages += (languages.empty() ? "" : ", ") + known;
        }
        Problem(Text("plovdex-run::UnknownLanguage",
                     "there are no messages in the language %1, so they are shown in English; "
                     "the languages are %2",
                     {Quoted(language), languages}));
    }
    if (line->help) {
        Out(HelpText());
        return kExitClean;
    }
    const std::string plugin_path = line->plugin.empty() ? DefaultPluginPath() : line->plugin;
    if (line->version) {
        Out(VersionText(plugin_path));
        return kExitClean;
    }
    // Answered before the plug-in is loaded, so the listing works even where the library cannot be
    // loaded.
    if (line->kinds) {
        Out(FormatKinds());
        return kExitClean;
    }
    // Declared outside the block below, so the library stays loaded until this function returns,
    // after all the clearing at its end.
    std::unique_ptr<System::PluginLibrary> plugin;
    try {
        plugin = std::make_unique<System::PluginLibrary>(plugin_path);
    } catch (const std::exception& e) {
        Problem(Text("plovdex-run::NoPlugin",
                     "the plug-in %1 cannot be loaded (%2); build it, or name it with --plugin",
                     {Quoted(plugin_path), e.what()}));
        return kExitBadInput;
    }
    int status = kExitBadInput;
    {
        // The checking level holds for this block only. The object scope is declared after it and
        // so ends first, with the level still in force.
        Diagnostics::CheckingLevelScope level(line->checking_level);
        Rule::ObjectScope run;  // what the run leaves unretained goes before the plug-in
        status = RunGraph(*line);
    }
    // RunGraph's locals are gone by now. The root scope is emptied before the entities are cleared
    // and again afterwards, to catch what clearing them may leave there, all while the plug-in is
    // still loaded.
    Rule::ObjectScope::DrainRoot();
    CAD::IEntityObjectProxy::ClearAll();
    Rule::ObjectScope::DrainRoot();
    return status;
}

}  // namespace Zavrel::Runner
