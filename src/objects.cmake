target_sources(plovdex PRIVATE)
