# The table model: records, the column cache, row selection and grouping, CSV/TSV reading.
target_sources(plovdex PRIVATE
    plovdex/no/ind/Table_CellBlock.cpp
    plovdex/no/ind/Table_CellsView.cpp
    plovdex/no/ind/Table_ColumnObjectProxyData.cpp
    plovdex/no/ind/Table_NumberReader.cpp
    plovdex/no/ind/Table_RowObjectProxyData.cpp
    plovdex/no/ind/Table_RowStore.cpp
    plovdex/no/ind/Table_TableFilterObjectProxyData.cpp
    plovdex/no/ind/Table_TableObjectProxyData.cpp
    plovdex/no/ind/Table_Utilities.cpp)
