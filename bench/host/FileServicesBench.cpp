// Reading and writing a million table lines through the host's file functions.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <zavrel/files/Files.hpp>

namespace {

constexpr int kLines = 1000000;

// A row as a generated table has it: an id, a name, a city and a price.
std::string Row(int i) {
    // Row 1000 gives "1000,Name 23,City 8,0.25": 1000 % 977 is 23, 1000 % 31 is 8 and 1000 % 1000
    // is 0. No cell holds a comma, so each row has four cells.
    return std::to_string(i) + ",Name " + std::to_string(i % 977) + ",City " +
           std::to_string(i % 31) + "," + std::to_string(i % 1000) + ".25";
}

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plovdex-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern names the real directory only once the
        // call has succeeded.
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~ScratchDirectory() {
        // The overload with an error code reports a failed removal there instead of throwing
        // filesystem_error, which would end the process when leaving a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string Path(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The handle of the opened file, or -1.
int Open(const std::string& path, int access) {
    int handle = -1;
    // The call's own result is dropped: callers recognise a failed open by the handle being below
    // 0.
    CFI_open_file(path.c_str(), access, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle);
    return handle;
}

bool WriteTable(const std::string& path, int lines) {
    int handle = Open(path, CFI_ACCESS_WRITE);
    if (handle < 0) return false;
    CFI_write_line(handle, "id,name,city,price");
    for (int i = 0; i < lines; ++i) CFI_write_line(handle, Zavrel::UString(Row(i)));
    return CFI_close_file(&handle, 0) == 0;
}

void BM_WriteMillionLines(benchmark::State& state) {
    ScratchDirectory dir;
    const std::string path = dir.Path("table.csv");
    // Build the texts beforehand: the benchmark measures the writer, not the formatting.
    std::vector<Zavrel::UString> rows;
    rows.reserve(kLines);
    for (int i = 0; i < kLines; ++i) rows.emplace_back(Row(i));
    for (auto _ : state) {
        int handle = Open(path, CFI_ACCESS_WRITE);
        if (handle < 0) {
            state.SkipWithError("cannot open the file");
            return;
        }
        for (const Zavrel::UString& row : rows) CFI_write_line(handle, row);
        if (CFI_close_file(&handle, 0) != 0) state.SkipWithError("cannot commit the file");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    // file_size must run while dir is alive, since its destructor removes the file.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_WriteMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadMillionLines(benchmark::State& state) {
    ScratchDirectory dir;
    const std::string path = dir.Path("table.csv");
    // The input is written before the loop, so its cost stays out of the timing.
    if (!WriteTable(path, kLines)) {
        state.SkipWithError("cannot write the input");
        return;
    }
    for (auto _ : state) {
        int handle = Open(path, CFI_ACCESS_READ);
        if (handle < 0) {
            state.SkipWithError("cannot open the file");
            return;
        }
        Zavrel::UString line;
        // The sum gives the loop a result that DoNotOptimize can keep; the reported throughput
        // comes from the file size instead, which also counts the line ends.
        std::size_t bytes = 0;
        while (CFI_read_line(handle, line) == 0) bytes += line.utf8_size();
        benchmark::DoNotOptimize(bytes);
        CFI_close_file(&handle, 0);
    }
    // One more than kLines, because WriteTable puts the header first: 1,000,001 lines are read per
    // iteration.
    state.SetItemsProcessed(state.iterations() * (kLines + 1));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
