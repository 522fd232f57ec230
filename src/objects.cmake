# The object types: the generated interface classes and factories, and the six concrete types.
get_property(_generated_sources GLOBAL PROPERTY PLOVDEX_GENERATED_SOURCES)
target_sources(plovdex PRIVATE
    ${_generated_sources}
    plovdex/no/ind/Table_ColumnObjectProxy.cpp
    plovdex/no/ind/Table_ObjectTypeSupport.cpp
    plovdex/no/ind/Table_RowObjectProxy.cpp
    plovdex/no/ind/Table_TableFilterObjectProxy.cpp
    plovdex/no/ind/Table_TableObjectProxy.cpp
    plovdex/no/ind/Table_XmlDocumentObjectProxy.cpp
    plovdex/no/ind/Table_XmlNodeObjectProxy.cpp)
