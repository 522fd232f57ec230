target_sources(plovdex-run PRIVATE src/main.cpp)
