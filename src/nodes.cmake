# The twelve table node logics.
target_sources(plovdex PRIVATE
    plovdex/no/ind/Table_AddColumnNodeLogic.cpp
    plovdex/no/ind/Table_AddRowNodeLogic.cpp
    plovdex/no/ind/Table_ApplyFilterNodeLogic.cpp
    plovdex/no/ind/Table_ConstructColumnNodeLogic.cpp
    plovdex/no/ind/Table_ConstructFilterNodeLogic.cpp
    plovdex/no/ind/Table_ConstructRowNodeLogic.cpp
    plovdex/no/ind/Table_ConstructTableNodeLogic.cpp
    plovdex/no/ind/Table_GetCellNodeLogic.cpp
    plovdex/no/ind/Table_GetRowNodeLogic.cpp
    plovdex/no/ind/Table_GroupByNodeLogic.cpp
    plovdex/no/ind/Table_LineFormatting.cpp
    plovdex/no/ind/Table_ReadTableNodeLogic.cpp
    plovdex/no/ind/Table_TableReading.cpp
    plovdex/no/ind/Table_WriteTableNodeLogic.cpp)
