#pragma once

#include <string>
#include <vector>
#include <zavrel/rule/NodeExecution.hpp>

#include "notes/NodeRun.hpp"
#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

class TableOrigins;

/// Starts, before a node runs, reading what its notes will need beside the run.
void PrepareNotes(const Rule::NodeExecution& execution, TableOrigins& origins);

/// The runner's notes on a node that ran: what in its inputs and outputs may not be what the
/// user meant. Made while its inputs are still there; `origins` carries what earlier nodes'
/// notes learnt about the files their tables came from. Nothing here changes what the node
/// gave or said. Notes that wait for a file being read are finished by NoteList::Finish.
NoteList MakeNotes(const Rule::NodeExecution& execution, TableOrigins& origins);

}  // namespace Zavrel::Runner
