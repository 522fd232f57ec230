target_sources(plovdex-run PRIVATE)
