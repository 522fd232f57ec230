#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/HostApi.hpp>
#include <zavrel/text/UString.hpp>

/// File type codes of CFI_get_file_type.
enum : int {
    CFI_FILE_TYPE_OTHER = 0,
    CFI_FILE_TYPE_CSV = 175,  // .csv
    CFI_FILE_TYPE_TSV = 177,  // .tsv and .tab
};
/// Access codes of CFI_open_file.
enum : int {
    CFI_ACCESS_READ = 1,
    CFI_ACCESS_WRITE = 3,
};
/// Mode of CFI_open_file: text lines.
enum : int { CFI_MODE_TEXT = 2 };

/// Classifies a file by its name's extension, ignoring letter case: .csv is CFI_FILE_TYPE_CSV,
/// .tsv and .tab are CFI_FILE_TYPE_TSV, anything else CFI_FILE_TYPE_OTHER. Returns 0 (a name is
/// always classified), or non-zero for a null argument.
ZAVREL_HOST_API int CFI_get_file_type(const char* name, int* type);

/// Opens a file (both "/" and "\" separate directories). Reading opens the file itself (a
/// file or a pipe; a directory or device is refused); writing writes a temporary file beside
/// the target that replaces it atomically when closed with mode 0, so a failed write never
/// destroys the previous file (a target that is not a regular file, or that the caller may not
/// write, is refused). Returns 0 and sets `*handle` when opened; otherwise an errno value (and
/// logs why).
ZAVREL_HOST_API int CFI_open_file(const char* name, int access, int type, int mode, int* handle);

/// Reads the next line without its line end (LF or CRLF; a last line without one counts).
/// A UTF-8 byte order mark is skipped; a UTF-16 file (with its byte order mark) is decoded.
/// Bytes that are not UTF-8: the line is read as ISO-8859-1, so nothing is dropped, and the host
/// logs the first such line of each file once. Returns 0 when a line was read, -1 at the end,
/// an errno value on a read error.
ZAVREL_HOST_API int CFI_read_line(int handle, Zavrel::UString& line);

/// Writes a line and a line feed. Returns 0, or an errno value; after a failed write the file
/// is marked failed and closing it keeps the previous file.
ZAVREL_HOST_API int CFI_write_line(int handle, const Zavrel::UString& line);

/// Writes bytes as they are (many lines at once, each with its line feed, say), as
/// CFI_write_line does a line: 0, or an errno value, after which the file is marked failed.
ZAVREL_HOST_API int CFI_write_bytes(int handle, std::string_view bytes);

/// Closes a file and sets `*handle` to -1. Mode 0 commits a written file (renames the temporary
/// over the target); any other mode abandons it. Returns 0, or an errno value when the
/// commit failed (the previous file is then unchanged).
ZAVREL_HOST_API int CFI_close_file(int* handle, int mode);

/// Whether the path names an existing regular file (following links).
ZAVREL_HOST_API bool CFI_is_file(const char* path);

/// Expands $VAR, ${VAR} and a leading ~ (the home directory); "\" separators become "/". That
/// is the default; an embedder may choose that names are kept as they stand (SetNameExpansion).
/// Returns a new text to release with SM_free; `*status` is 0, or non-zero when a variable is
/// undefined or the syntax is broken (that reference is then kept as written, so the name
/// still shows what was asked for instead of naming another file).
ZAVREL_HOST_API char* ENV_expand_name(const char* name, int* status);

namespace Zavrel::Files {

/// Why a reference of a file name was not expanded (ENV_expand_name's status codes).
enum class NameProblem : int {
    None = 0,
    UndefinedVariable = 1,  // $NAME or ${NAME} of a variable that is not set
    BrokenSyntax = 2,       // a "${" without its "}", or an empty or ill-formed name in it
    NoHomeDirectory = 3,    // a leading ~, and no home directory
};

/// A file name expanded as ENV_expand_name expands it, with what stopped a reference.
struct ExpandedName {
    std::string name;  // references that could not be expanded stay as written
    NameProblem problem = NameProblem::None;  // the first one met
    std::string reference;                    // that reference, as written: "$PARTS", "${", "~"
};

ZAVREL_HOST_API ExpandedName ExpandName(std::string_view name);

/// What the host's expansion of file names, ENV_expand_name and ExpandName alike, does.
enum class NameExpansionChoice : int {
    Environment = 0,  // the default: $VAR, ${VAR} and a leading ~ are expanded as said above
    AsTheyStand = 1,  // a name is kept as it stands, but for "\" becoming "/"
};

/// Chooses what the host's expansion does from now on, on every thread, and returns the
/// previous choice. An embedder that expands the names it writes itself (with
/// ExpandWrittenName) before a plug-in gets them chooses AsTheyStand once, before any node
/// runs: a plug-in expands every name it is given, and a name that came from data (a table's
/// cell, a text made from one) then never reaches the environment. Other embedders need not
/// choose; Environment stays.
ZAVREL_HOST_API NameExpansionChoice SetNameExpansion(NameExpansionChoice choice) noexcept;

/// Values an embedder gives variables of the names it expands, which stand before the
/// environment's (a command line's NAME=VALUE, say).
using NameValues = std::map<std::string, std::string, std::less<>>;

/// A name expanded as under the choice Environment, whatever the choice: for the names the
/// embedder itself is given to expand, such as those written in a graph. A variable of `given`
/// takes its value from there, as it stands, before the environment is asked.
ZAVREL_HOST_API ExpandedName ExpandWrittenName(std::string_view name, const NameValues& given = {});

/// Whether the names, as CFI_open_file would take them, stand for different files, so that
/// files written under them at the same time cannot replace one another. Each name is resolved
/// through its folder (links, ".", "..", a second "/"); a name whose folder cannot be resolved
/// counts as a possible twin of every other, so the answer is then false.
ZAVREL_HOST_API bool NameDifferentFiles(const std::vector<std::string>& names);

}  // namespace Zavrel::Files
