// The CSV/TSV reader on arbitrary bytes, as a .csv or a .tsv file (the first byte chooses):
// it either reads a table or gives a message, and never crashes; read in pieces of a few bytes
// (the second byte chooses how many) on several threads, it reads what it reads whole.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <plovdex/no/ind/Table_Utilities.hpp>
#include <string>
#include <tuple>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "FuzzThreads.hpp"

namespace {

std::string ScratchFile(const char* extension) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/plovdex-fuzz-" + std::to_string(::getpid()) +
           extension;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::string csv = ScratchFile(".csv");
    static const std::string tsv = ScratchFile(".tsv");
    const std::string& path = (data[0] & 1) ? tsv : csv;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, file);
        std::fclose(file);
    } else {
        return 0;
    }
    const auto reading = [&path](std::size_t piece_bytes) {
        const std::size_t before = Zavrel::Testing::SetLineChunkBytes(piece_bytes);
        Zavrel::Table::TableObjectProxyData table;
        Zavrel::UString message;
        const bool read = Zavrel::Table::Utilities::ReadCSVTSVTable(Zavrel::UString(path.c_str()),
                                                                    table, message);
        Zavrel::Testing::SetLineChunkBytes(before);
        return std::make_tuple(read, message, table.GetColumns(), table.GetRowsStrings());
    };
    const auto whole = reading(1 << 20);
    if (!std::get<0>(whole) && std::get<1>(whole).utf8_size() == 0) std::abort();  // says why
    const std::size_t piece_bytes = size > 1 ? 1 + data[1] % 16 : 1;
    if (PlovdexFuzz::SameOnEveryThreadCount([&] { return reading(piece_bytes); }) != whole) {
        std::abort();
    }
    return 0;
}
