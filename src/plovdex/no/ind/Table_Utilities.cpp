#include <memory>
#include <plovdex/no/ind/Table_CellBlock.hpp>
#include <plovdex/no/ind/Table_Utilities.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/files/Files.hpp>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/Progress.hpp>

namespace Zavrel::Table {
namespace {

constexpr const char* kMessageSource = "plovdex/no/ind/Table_Utilities";

// A message of the reader. Written as a call, so that the catalogue template's extraction
// finds its key and English text together.
struct ReaderMessage {
    constexpr ReaderMessage(const char* key_, const char* english_, const char* context_)
        : key(key_), english(english_), context(context_) {}
    const char* key;
    const char* english;
    const char* context;
};

constexpr ReaderMessage kInvalidFile =
    ReaderMessage("Table::ReadTableNodeLogic::CalculateNodeOutputsInvalidFile",
                  "File to read is not in .csv or .tsv format.",
                  "Table -> ReadTableNodeLogic -> CalculateNodeOutputsInvalidFile");
constexpr ReaderMessage kReadError =
    ReaderMessage("Table::ReadTableNodeLogic::CalculateNodeOutputsReadError",
                  "File with given specification could not be read from the operating system.",
                  "Table -> ReadTableNodeLogic -> CalculateNodeOutputsReadError");
constexpr ReaderMessage kNonUniqueHeader =
    ReaderMessage("Table::ReadTableNodeLogic::CalculateNodeOutputsNonUniqueHeader",
                  "Table Header column strings are required to be unique.",
                  "Table -> ReadTableNodeLogic -> CalculateNodeOutputsNonUniqueHeader");
constexpr ReaderMessage kEmptyHeader =
    ReaderMessage("Table::ReadTableNodeLogic::CalculateNodeOutputsEmptyHeader",
                  "Table Header column strings cannot be empty.",
                  "Table -> ReadTableNodeLogic -> CalculateNodeOutputsEmptyHeader");

void SetMessage(UString& message, const ReaderMessage& which) {
    message = UString(
        System::L10N::Localize(kMessageSource, which.key, which.english, which.context, nullptr));
}

// Closes the file on every way out, exceptions included.
class OpenFile {
public:
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    explicit OpenFile(int handle) noexcept : m_handle(handle) {}
    ~OpenFile() { CFI_close_file(&m_handle, 0); }
    int Handle() const noexcept { return m_handle; }

private:
    int m_handle;
};

// The name with every "/" turned into "\" (the host's open accepts both), environment
// references expanded.
std::string ExpandedPath(const UString& fileName) {
    UString path = fileName;
    path.replace_all("/", "\\");
    int status = 0;
    char* expanded = ENV_expand_name(path.utf8_str(), &status);
    std::string result = expanded != nullptr ? expanded : "";
    SM_free(expanded);
    return result;
}

// The rows of a file's chunks of lines, each chunk one block, in the file's order.
class ChunkRows final : public Files::LineChunkConsumer {
public:
    ChunkRows(char separator, SourceFile file) noexcept
        : m_separator(separator), m_file(std::move(file)) {}

    void Take(std::size_t /*index*/, Files::LineChunk& chunk) override {
        const CellBlock::Ref block = CellBlock::OfLines(chunk, m_separator, m_file);
        m_rows.AppendBlock(block.Get());
        System::Progress::Add(System::Progress::Measure::RowsRead, block->Rows());
    }

    RowStore TakeRows() noexcept { return std::move(m_rows); }

private:
    char m_separator;
    SourceFile m_file;
    RowStore m_rows;
};

// Names equal under the collating order count as the same name; that is tested before empty
// names, so two empty names report the duplicate.
bool IsValidHeader(const UStringVector& names, UString& message) {
    const std::set<UString, UString::CollatingComparator, Memory::SMAlloc<UString>> distinct(
        names.begin(), names.end());
    if (distinct.size() < names.size()) {
        SetMessage(message, kNonUniqueHeader);
        return false;
    }
    for (const UString& name : names) {
        if (name.empty()) {
            SetMessage(message, kEmptyHeader);
            return false;
        }
    }
    return true;
}

}  // namespace

bool Utilities::ReadCSVTSVTable(const UString& fileName, TableObjectProxyData& table,
                                UString& message) {
    if (fileName.empty()) return false;
    int type = CFI_FILE_TYPE_OTHER;
    if (CFI_get_file_type(fileName.utf8_str(), &type) != 0 ||
        (type != CFI_FILE_TYPE_CSV && type != CFI_FILE_TYPE_TSV)) {
        SetMessage(message, kInvalidFile);
        return false;
    }
    int handle = -1;
    if (CFI_open_file(ExpandedPath(fileName).c_str(), CFI_ACCESS_READ, type, CFI_MODE_TEXT,
                      &handle) != 0) {
        SetMessage(message, kReadError);
        return false;
    }
    const OpenFile file(handle);
    const char separator = type == CFI_FILE_TYPE_CSV ? ',' : '\t';

    // The record changes only once the whole file has been read and accepted. The host tells
    // the end of the file (-1) from a failed read; a failed read must not pass off the rows
    // read so far as the whole table.
    UString line;
    const int status = CFI_read_line(file.Handle(), line);
    if (status != 0 && status != -1) {
        SetMessage(message, kReadError);
        return false;
    }
    const bool hasHeader = status == 0;
    UStringVector header;
    RowStore rows;
    if (hasHeader) {
        const CellsView names = CellsView::OfLine(line.view(), separator);
        header.assign(names.begin(), names.end());
        if (!IsValidHeader(header, message)) return false;
        // The rows stay in the file's text as read, one block per chunk of lines.
        // Each row knows the file by the name it was read under.
        ChunkRows chunks(separator, std::make_shared<const UString>(fileName));
        if (CFI_read_line_chunks(file.Handle(), chunks) != 0) {
            SetMessage(message, kReadError);
            return false;
        }
        rows = chunks.TakeRows();
    }
    if (hasHeader) table.SetColumns(std::move(header));
    table.SetRows(std::move(rows));
    return true;
}

}  // namespace Zavrel::Table
