#include <plovdex/no/ind/Table_Utilities.hpp>

namespace Zavrel::Table {

bool Utilities::ReadCSVTSVTable(const UString&, TableObjectProxyData&, UString&) { return false; }

}  // namespace Zavrel::Table
