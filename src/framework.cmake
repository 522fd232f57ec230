# Start-up and the execution pattern every node logic shares.
target_sources(plovdex PRIVATE
    plovdex/no/ind/Table_NodeLogicSupport.cpp
    plovdex/no/ind/Table_StartUp.cpp)
