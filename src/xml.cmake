# The XML nodes: Read XML and Get Xml Nodes.
target_sources(plovdex PRIVATE)
