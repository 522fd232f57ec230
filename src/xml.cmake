# The XML nodes: Read XML and Get Xml Nodes, over the host's XML facility.
target_sources(plovdex PRIVATE
    plovdex/no/ind/Table_GetXmlNodesNodeLogic.cpp
    plovdex/no/ind/Table_ReadXmlNodeLogic.cpp
    plovdex/no/ind/Table_XmlContent.cpp
    plovdex/no/ind/Table_XmlParserContext.cpp)
