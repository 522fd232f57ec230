// A plug-in in miniature: loading it registers its message domain, whose catalogues lie in
// share/locale beside its lib directory, as an installed plug-in's do.

#include <zavrel/system/L10N.hpp>

namespace {

const Zavrel::System::L10N::LibraryRegistrant kDomain("plovdex-sys-test");

}  // namespace
