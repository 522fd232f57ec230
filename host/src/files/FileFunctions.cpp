// The host's C file functions over the open-file table.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/files/Files.hpp>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/memory/CppMemory.hpp>

#include "../l10n/HostText.hpp"
#include "FilePath.hpp"
#include "LineChunkSize.hpp"
#include "NameExpansion.hpp"
#include "OpenFileTable.hpp"

using Zavrel::Files::AtomicFileWriter;
using Zavrel::Files::FilePath;
using Zavrel::Files::LineReader;
using Zavrel::Files::NameExpansion;
using Zavrel::Files::OpenFileTable;

namespace {

// Only `a` is folded, so `b` must already be lower case: "CSV" matches "csv", but "csv" would not
// match "CSV". Folding covers A to Z alone and doesn't depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

// Judges by the name alone and never touches the file: "data.TAB" gives CFI_FILE_TYPE_TSV. An
// unknown or absent extension is no error; it gives CFI_FILE_TYPE_OTHER and 0.
int CFI_get_file_type(const char* name, int* type) {
    if (name == nullptr || type == nullptr) return EINVAL;
    const std::string_view extension = FilePath::Extension(name);
    if (EqualsNoCase(extension, "csv")) {
        *type = CFI_FILE_TYPE_CSV;
    } else if (EqualsNoCase(extension, "tsv") || EqualsNoCase(extension, "tab")) {
        *type = CFI_FILE_TYPE_TSV;
    } else {
        *type = CFI_FILE_TYPE_OTHER;
    }
    return 0;
}

// The type and mode are accepted as given: every file is read and written as text lines.
int CFI_open_file(const char* name, int access, int /*type*/, int /*mode*/, int* handle) {
    // The handle is set to -1 before the other checks, so every failure after this one leaves it
    // at -1.
    if (handle == nullptr) return EINVAL;
    *handle = -1;
    if (name == nullptr || *name == '\0') {
        ERROR_lprintf("%s", Zavrel::System::L10N::HostText("rulehost::NoFileName",
                                                           "CFI_open_file: no file name given\n"));
        return ENOENT;
    }
    const std::string path = FilePath::Native(name);
    if (access == CFI_ACCESS_READ) {
        std::unique_ptr<LineReader> reader;
        if (const int error = LineReader::Open(path, reader); error != 0) return error;
        *handle = OpenFileTable::Instance().Add(std::move(reader));
        return 0;
    }
    if (access == CFI_ACCESS_WRITE) {
        // Lines written through this handle go to a temporary file; the target changes only when
        // CFI_close_file commits with mode 0.
        std::unique_ptr<AtomicFileWriter> writer;
        if (const int error = AtomicFileWriter::Open(path, writer); error != 0) return error;
        *handle = OpenFileTable::Instance().Add(std::move(writer));
        return 0;
    }
    ERROR_lprintf("CFI_open_file: unknown access code %d for '%s'\n", access, path.c_str());
    return EINVAL;
}

int CFI_read_line(int handle, Zavrel::UString& line) {
    LineReader* reader = OpenFileTable::Instance().Reader(handle);
    return reader != nullptr ? reader->ReadLine(line) : EBADF;
}

// A chosen size of 0 leaves the piece size to the reader.
int CFI_read_line_chunks(int handle, Zavrel::Files::LineChunkConsumer& consumer) {
    LineReader* reader = OpenFileTable::Instance().Reader(handle);
    return reader != nullptr ? reader->ReadChunks(consumer, Zavrel::Files::ChosenLineChunkBytes())
                             : EBADF;
}

// A failed write sticks to the writer: later writes return the same error, and the commit at
// closing abandons the file.
int CFI_write_line(int handle, const Zavrel::UString& line) {
    AtomicFileWriter* writer = OpenFileTable::Instance().Writer(handle);
    return writer != nullptr ? writer->WriteLine(line) : EBADF;
}

int CFI_write_bytes(int handle, std::string_view bytes) {
    AtomicFileWriter* writer = OpenFileTable::Instance().Writer(handle);
    return writer != nullptr ? writer->Write(bytes) : EBADF;
}

int CFI_close_file(int* handle, int mode) {
    if (handle == nullptr) return EINVAL;
    std::unique_ptr<LineReader> reader;
    std::unique_ptr<AtomicFileWriter> writer;
    // Remove hands the entry's object to one of these two locals, which destroy it on return. The
    // caller's handle is reset even when nothing was open under it.
    const bool open = OpenFileTable::Instance().Remove(*handle, reader, writer);
    *handle = -1;
    if (!open) return EBADF;
    // A reader has nothing to commit, so `mode` matters only for a writer.
    if (writer == nullptr) return 0;
    if (mode != 0) {
        writer->Abandon();
        return 0;
    }
    // The result must be checked: a failure here means the target still has its old content.
    return writer->Commit();
}

bool CFI_is_file(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts, while a dangling link or a
    // directory does not.
    return ::stat(FilePath::Native(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

char* ENV_expand_name(const char* name, int* status) {
    int ignored = 0;
    // Without a caller's status, the result goes to a local, so the code below can set it
    // unconditionally.
    int& result = status != nullptr ? *status : ignored;
    if (name == nullptr) {
        result = NameExpansion::kBrokenSyntax;
        return SM_string_copy("");
    }
    const std::string expanded = NameExpansion::Expand(name, result);
    // One byte more than the text for the terminating null, which c_str() supplies to the copy: 5
    // characters take 6 bytes. The caller owns the block.
    auto* copy = static_cast<char*>(SM_alloc(expanded.size() + 1));
    std::memcpy(copy, expanded.c_str(), expanded.size() + 1);
    return copy;
}
