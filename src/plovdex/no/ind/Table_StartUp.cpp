// The plug-in's start-up objects, defined together because C++ orders static objects only
// within one translation unit. They are constructed at load in this order and destroyed at
// unload in the reverse order; each node logic's own file holds its registration callback.

#include <plovdex/no/ind/Table_AddColumnNodeLogic.hpp>
#include <plovdex/no/ind/Table_AddRowNodeLogic.hpp>
#include <plovdex/no/ind/Table_ApplyFilterNodeLogic.hpp>
#include <plovdex/no/ind/Table_ConstructColumnNodeLogic.hpp>
#include <plovdex/no/ind/Table_ConstructFilterNodeLogic.hpp>
#include <plovdex/no/ind/Table_ConstructRowNodeLogic.hpp>
#include <plovdex/no/ind/Table_ConstructTableNodeLogic.hpp>
#include <plovdex/no/ind/Table_GetCellNodeLogic.hpp>
#include <plovdex/no/ind/Table_GetRowNodeLogic.hpp>
#include <plovdex/no/ind/Table_GetXmlNodesNodeLogic.hpp>
#include <plovdex/no/ind/Table_GroupByNodeLogic.hpp>
#include <plovdex/no/ind/Table_IColumnObjectProxy.hpp>
#include <plovdex/no/ind/Table_IRowObjectProxy.hpp>
#include <plovdex/no/ind/Table_ITableFilterObjectProxy.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_IXmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_IXmlNodeObjectProxy.hpp>
#include <plovdex/no/ind/Table_ReadTableNodeLogic.hpp>
#include <plovdex/no/ind/Table_ReadXmlNodeLogic.hpp>
#include <plovdex/no/ind/Table_WriteTableNodeLogic.hpp>
#include <zavrel/rule/Registration.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

namespace Zavrel::Table {
namespace {

// 1. The message domain.
System::L10N::LibraryRegistrant g_l10n("libplovdex");

// 2. Node logics, first group.
System::LibraryInitializer g_addColumn(&RegisterAddColumnNodeLogic);
System::LibraryInitializer g_addRow(&RegisterAddRowNodeLogic);
System::LibraryInitializer g_applyFilter(&RegisterApplyFilterNodeLogic);
System::LibraryInitializer g_constructColumn(&RegisterConstructColumnNodeLogic);
System::LibraryInitializer g_constructFilter(&RegisterConstructFilterNodeLogic);
System::LibraryInitializer g_constructRow(&RegisterConstructRowNodeLogic);
System::LibraryInitializer g_constructTable(&RegisterConstructTableNodeLogic);
System::LibraryInitializer g_getCell(&RegisterGetCellNodeLogic);
System::LibraryInitializer g_getRow(&RegisterGetRowNodeLogic);
System::LibraryInitializer g_getXmlNodes(&RegisterGetXmlNodesNodeLogic);
System::LibraryInitializer g_groupBy(&RegisterGroupByNodeLogic);

// 3. Object type factories.
Rule::ObjectProxyFactoryRegistrant g_columnFactory(new IColumnObjectProxyFactory());
Rule::ObjectProxyFactoryRegistrant g_rowFactory(new IRowObjectProxyFactory());
Rule::ObjectProxyFactoryRegistrant g_tableFilterFactory(new ITableFilterObjectProxyFactory());
Rule::ObjectProxyFactoryRegistrant g_tableFactory(new ITableObjectProxyFactory());
Rule::ObjectProxyFactoryRegistrant g_xmlDocumentFactory(new IXmlDocumentObjectProxyFactory());
Rule::ObjectProxyFactoryRegistrant g_xmlNodeFactory(new IXmlNodeObjectProxyFactory());

// 4. Node logics, second group.
System::LibraryInitializer g_readTable(&RegisterReadTableNodeLogic);
System::LibraryInitializer g_readXml(&RegisterReadXmlNodeLogic);
System::LibraryInitializer g_writeTable(&RegisterWriteTableNodeLogic);

}  // namespace
}  // namespace Zavrel::Table
