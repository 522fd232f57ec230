/*
 * Explains why a node that reads or writes a file did nothing, when its File port has no input or
 * an empty name. Nodes of other kinds are left alone.
 */
#include <zavrel/rule/Templates.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"

namespace Zavrel::Runner {

void FileNameNotes(const NodeRun& run, NoteList& notes) {
    // Kept for later, since an empty name is worded differently for Write Table.
    const bool writes = run.IsKind(Table::WriteTableNodeTemplate::GetIdentifier());
    if (!writes && !run.IsKind(Table::ReadTableNodeTemplate::GetIdentifier()) &&
        !run.IsKind(Table::ReadXmlNodeTemplate::GetIdentifier())) {
        return;
    }
    // The three nodes name their file port alike.
    const UString& port = Table::ReadTableNodeTemplate::GetFileInputName();
    if (run.Input(port) == nullptr) {
        notes.Say("plovdex-run::NoteNoFileName",
                  "no file name is given on the File port, so no file was read");
        return;
    }
    const std::optional<std::string> name = run.String(port);
    // Only a name known to be empty is worth a note; where the port yields no single text, nothing
    // is said.
    if (!name || !name->empty()) return;
    if (writes) {
        notes.Say("plovdex-run::NoteEmptyFileNameWrite",
                  "the file name on the File port is empty, so nothing was written (Write Table "
                  "says so only by its log line)");
    } else {
        notes.Say("plovdex-run::NoteEmptyFileName",
                  "the file name on the File port is empty, so no file was read");
    }
}

}  // namespace Zavrel::Runner
