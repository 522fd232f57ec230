// A plug-in in miniature: loading it registers its message domain, whose catalogues lie in
// share/locale beside its lib directory as an installed plug-in's do, and queues an
// initializer that says in the log that it ran, after work of its own on the host's
// background lane, waited for as a plug-in waits for its work before it is unloaded.

#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/system/Background.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

namespace {

const Zavrel::System::L10N::LibraryRegistrant kDomain("plovdex-sys-test");

const Zavrel::System::LibraryInitializer kInitializer([] {
    Zavrel::System::Background::Start([] {}).wait();
    ERROR_lprintf("sys test library initialised\n");
});

}  // namespace
