target_sources(plovdexrunner PRIVATE
    src/GraphError.cpp
    src/GraphLoader.cpp
    src/GraphModel.cpp
    src/GraphValidator.cpp
    src/JsonText.cpp
    src/NameHints.cpp
    src/RunnerText.cpp
    src/Schedule.cpp
    src/ValueShape.cpp)
