// The CSV/TSV reader on arbitrary bytes, as a .csv or a .tsv file (the first byte chooses):
// it either reads a table or gives a message, and never crashes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <plovdex/no/ind/Table_Utilities.hpp>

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
    Zavrel::Table::TableObjectProxyData table;
    Zavrel::UString message;
    const bool read = Zavrel::Table::Utilities::ReadCSVTSVTable(
        Zavrel::UString(path.c_str()), table, message);
    if (!read && message.utf8_size() == 0) std::abort();  // a failure always says why
    return 0;
}
