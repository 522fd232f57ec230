// The graph-file loader and validator on arbitrary text: every input is either a graph or a list
// of errors, never a crash, a hang or a stack overflow.

#include <cstdint>
#include <string>

#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto loaded = Zavrel::Runner::LoadGraphText(text, "fuzzed.json");
    if (loaded.errors.empty()) {
        (void)Zavrel::Runner::ValidateGraph(loaded.graph);
    }
    return 0;
}
