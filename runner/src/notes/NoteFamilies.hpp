#pragma once

// The families of notes, one file each. Every family looks at one run of a node and adds what
// it finds; each knows the node kinds it is about and leaves the others alone.

#include <zavrel/rule/NodeExecution.hpp>

namespace Zavrel::Runner {

class NodeRun;
class NoteList;
class TableOrigins;

/// An empty or absent file name (Read Table, Write Table, Read XML).
void FileNameNotes(const NodeRun& run, NoteList& notes);
/// A table read from a file: ragged rows, quoted fields split at the separator, a file of
/// another separator, lines that are not UTF-8.
void TableReadNotes(const NodeRun& run, NoteList& notes);
/// Starts reading the file of a Read Table about to run.
void PrepareTableReadNotes(const Rule::NodeExecution& execution, TableOrigins& origins);
/// A table written to a file that will not read back as the same table.
void TableWriteNotes(const NodeRun& run, NoteList& notes);
/// A column name or a row number that finds nothing (Get Cell, Get Row, Group By, Apply
/// Filter).
void MissNotes(const NodeRun& run, NoteList& notes);
/// A column name that reaches a column while other columns' names equal it but for letter case
/// (Get Cell, Group By, Apply Filter): which one the node used.
void ShadowedColumnNotes(const NodeRun& run, NoteList& notes);
/// A filter that compared as text where numbers were likely meant; an operator outside the six.
void ComparisonNotes(const NodeRun& run, NoteList& notes);
/// XML: a selection that misses because of a default namespace, entities never loaded.
void XmlNotes(const NodeRun& run, NoteList& notes);
/// Tables picked out of a file's table stay known as rows of that file (Apply Filter, Group
/// By).
void FollowOrigins(const NodeRun& run);

}  // namespace Zavrel::Runner
