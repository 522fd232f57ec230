// examples/load through the real runner: the README's --save and --load commands, run as the
// README writes them, from a copy of the source tree's examples.

#include <gtest/gtest.h>

#include <filesystem>
#include <plovdex_test/TextHelpers.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;

// The arguments of the README's command line that holds `option`, the program left out.
std::vector<std::string> ReadmeCommand(const std::string& option) {
    std::istringstream readme(ReadFile(fs::path(PLOVDEX_SOURCE_DIR) / "README.md"));
    std::string line;
    while (std::getline(readme, line)) {
        if (line.find("plovdex-run " + option + " ") == std::string::npos) continue;
        std::istringstream words(line);
        std::vector<std::string> arguments;
        for (std::string word; words >> word;) arguments.push_back(word);
        arguments.erase(arguments.begin());
        return arguments;
    }
    ADD_FAILURE() << "the README shows no command with " << option;
    return {};
}

TEST(LoadExample, TheReadmesSaveAndLoadCommandsWorkAsWritten) {
    const fs::path dir = FreshDirectory("readme");
    fs::copy(fs::path(PLOVDEX_SOURCE_DIR) / "examples", dir / "examples",
             fs::copy_options::recursive);
    const RunResult saved = RunRunner(ReadmeCommand("--save"), dir);
    ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
    const RunResult loaded = RunRunner(ReadmeCommand("--load"), dir);
    ASSERT_EQ(loaded.status, 0) << loaded.out << loaded.err;
    EXPECT_TRUE(PlovdexTest::Contains(loaded.out, "well-stocked (ApplyFilter): succeeded\n"))
        << loaded.out;

    // The saved table, filtered once more, and the saved groups written under their names.
    EXPECT_EQ(ReadFile(dir / "examples/load/well-stocked.csv"),
              "Part,Name,Supplier,Qty,Price\n"
              "P-1001,Hex bolt M6x20,Kessler,420,0.18\n"
              "P-1003,Washer M6,Norda,1500,0.04\n"
              "P-1011,Spring pin 4x20,Kessler,800,0.07\n");
    for (const auto& [written, saved_by_parts] :
         {std::pair{"saved-Brankov.csv", "supplier-brankov.csv"},
          std::pair{"saved-Kessler.csv", "supplier-kessler.csv"},
          std::pair{"saved-Norda.csv", "supplier-norda.csv"}}) {
        EXPECT_EQ(ReadFile(dir / "examples/load" / written),
                  ReadFile(dir / "examples/parts" / saved_by_parts))
            << written;
    }

    // Without the results its links name nodes the graph does not have.
    const RunResult alone = RunRunner({"examples/load/load.json"}, dir);
    EXPECT_EQ(alone.status, 2);
    EXPECT_TRUE(PlovdexTest::Contains(alone.err, "the link 'filter.FilteredTable' names no node"))
        << alone.err;
}

}  // namespace
}  // namespace Zavrel::Runner::Testing
