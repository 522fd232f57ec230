// A plug-in in miniature: loading it registers its message domain, whose catalogues lie in
// share/locale beside its lib directory as an installed plug-in's do, and queues an
// initializer that says in the log that it ran.

#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

namespace {

const Zavrel::System::L10N::LibraryRegistrant kDomain("plovdex-sys-test");

const Zavrel::System::LibraryInitializer kInitializer(
    [] { ERROR_lprintf("sys test library initialised\n"); });

}  // namespace
