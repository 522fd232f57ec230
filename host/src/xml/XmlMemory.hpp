#pragma once

// libxml2's memory: the host's memory manager's, or the arena of the document being read.

namespace Zavrel::Xml {

/// Makes libxml2 allocate through Memory::CppMemory from now on, or from the arena of an
/// ArenaScope open on the allocating thread: a parsed document is hundreds of small blocks per
/// kilobyte of input, and so gets what the host's own memory gets, or is freed in one step with
/// its arena. Called once, before libxml2 allocates anything for the facility. Blocks libxml2
/// made before stay valid: CppMemory frees what the system allocator made.
void UseHostMemory();

}  // namespace Zavrel::Xml
