// The text report, the listing and the HTML pages on hostile texts: the first five lines of the
// input are a node id, a table title, a column name, a cell and a file name, which a small
// graph runs with (or, when they make it invalid, is refused with). Whatever they hold,
// nothing a terminal would obey reaches the text outputs, every group line keeps its four
// fields, and no text from the input appears on a page with its markup unescaped.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <plovdex_test/TerminalBytes.hpp>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/rule/ObjectScope.hpp>

#include "NodeFuzzing.hpp"
#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "page/RunPage.hpp"
#include "report/Presentation.hpp"
#include "report/TextReport.hpp"
#include "run/GraphExecutor.hpp"

namespace {

namespace Runner = Zavrel::Runner;

std::vector<Runner::OutputSelector> Everything(const Runner::Graph& graph) {
    std::vector<Runner::OutputSelector> all;
    for (const Runner::NodeSpec& node : graph.nodes) all.push_back({node.id, ""});
    return all;
}

// Every text from the input is put between these, so that what a page holds between them is
// the text, never the page's own markup.
constexpr std::string_view kOpen = "FZ";
constexpr std::string_view kClose = "ZF";

std::string Marked(std::string_view piece) {
    return std::string(kOpen) + std::string(piece) + std::string(kClose);
}

std::string Quoted(std::string_view piece) {
    return nlohmann::json(Marked(piece))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Graph(const std::vector<std::string_view>& pieces) {
    const std::string id = Marked(pieces[0]);
    return R"({"nodes": [
  {"id": )" +
           Quoted(pieces[0]) + R"(, "kind": "ConstructRow", "inputs": {"Cells": [)" +
           Quoted(pieces[3]) +
           R"(, "b"]}},
  {"id": "t", "kind": "ConstructTable", "inputs": {"Title": )" +
           Quoted(pieces[1]) + R"(, "Header": [)" + Quoted(pieces[2]) +
           R"(, "B"], "Rows": [{"link": )" +
           nlohmann::json(id + ".Row")
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           R"(}]}},
  {"id": "g", "kind": "GroupBy", "inputs": {"Table": {"link": "t.Table"}, "Column": )" +
           Quoted(pieces[2]) + R"(}},
  {"id": "r", "kind": "ReadTable", "inputs": {"File": )" +
           Quoted(pieces[4]) + "}}]}";
}

// Nothing a terminal would act on, and four fields in every group line.
void CheckTextOutput(const std::string& text) {
    if (!PlovdexTest::ActingBytes(text).empty()) std::abort();
    std::size_t line = 0;
    while (line < text.size()) {
        std::size_t end = text.find('\n', line);
        if (end == std::string::npos) end = text.size();
        const std::string_view one(text.data() + line, end - line);
        if (one.substr(0, 6) == "group\t") {
            std::size_t tabs = 0;
            for (const char c : one) tabs += c == '\t';
            if (tabs != 3) std::abort();
        }
        line = end + 1;
    }
}

// A text with markup in it must not appear as it is. (An ampersand alone is left out: the
// escaped form of "&amp;" holds "&amp;" itself.)
void CheckPage(const std::string& page, const std::vector<std::string_view>& pieces) {
    for (const std::string_view piece : pieces) {
        if (piece.find_first_of("<>\"'") == std::string_view::npos) continue;
        if (page.find(Marked(piece)) != std::string::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlovdexFuzz::LoadPlugin();
    const std::vector<std::string_view> pieces = PlovdexFuzz::SplitLeadingLines(
        std::string_view(reinterpret_cast<const char*>(data), size), 5);
    {
        Zavrel::Rule::ObjectScope scope;
        const Runner::LoadedGraph loaded = Runner::LoadGraphText(Graph(pieces), "fuzzed.json");
        Runner::ValidatedGraph validated;
        if (loaded.errors.empty()) validated = Runner::ValidateGraph(loaded.graph);
        const Runner::GraphErrors& errors =
            loaded.errors.empty() ? validated.errors : loaded.errors;
        if (!errors.empty()) {
            CheckPage(Runner::Page::InvalidGraphPage(loaded.graph, errors, {}), pieces);
        } else {
            const Runner::ExternalObjects none;
            Runner::GraphExecutor executor(loaded.graph, validated.order, none);
            Runner::Page::RunPage page(loaded.graph, executor, {});
            executor.AddObserver(page);
            Runner::ExecutionOptions options;
            options.keep_all = true;
            executor.Run(options);
            CheckTextOutput(Runner::FormatTextReport(executor.Reports(), true));
            CheckPage(page.Finish(executor.Reports(), 1), pieces);

            auto document = Zavrel::InfoWindow::GetDocument();
            document->Clear();
            Runner::ListOutputs(executor, Everything(loaded.graph));
            CheckTextOutput(Zavrel::InfoWindow::RenderText(*document));
            CheckPage(Zavrel::InfoWindow::RenderHtml(*document, "fuzzed"), pieces);
            CheckTextOutput(
                Runner::EscapeLines(Runner::PrintOutputs(executor, Everything(loaded.graph))));
            document->Clear();
        }
    }
    Zavrel::CAD::IEntityObjectProxy::ClearAll();
    Zavrel::Rule::ObjectScope::DrainRoot();
    return 0;
}
