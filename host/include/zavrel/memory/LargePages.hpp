#pragma once

#include <zavrel/HostApi.hpp>

namespace Zavrel::Memory {

/// Asks the system to back the host's memory with large pages from now on, where it offers them
/// only on request (transparent huge pages in "madvise" mode). A large table fills hundreds of
/// megabytes of fresh memory, and in 4 KiB pages a third of reading it goes to page faults.
///
/// A choice for the whole process, made once by the application before its work starts. It
/// costs some resident memory (a touched large page is resident whole). False, with nothing
/// changed, where the system has no large pages or never gives them; true where it gives them
/// to every process anyway (nothing is needed then) or now gives them to this one.
ZAVREL_HOST_API bool UseLargePages() noexcept;

}  // namespace Zavrel::Memory
