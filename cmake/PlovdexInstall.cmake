include(CMakePackageConfigHelpers)

install(TARGETS rulehost plovdex EXPORT plovdexTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS plovdex-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The host's headers are its contract, all of them public. Of the plug-in's, only the records and
# object types a program may embed, and what they include; the node logics, the table reader and
# the selection internals stay private, free to change within a version.
install(DIRECTORY host/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
set(_plugin_public_headers
    CellBlock CellsView ColumnObjectProxy ColumnObjectProxyData Export ForwardIterator
    RecordAllocation RowObjectProxy RowObjectProxyData RowStore TableFilterObjectProxy
    TableFilterObjectProxyData TableObjectProxy TableObjectProxyData Utilities XmlContent
    XmlDocumentObjectProxy XmlNodeObjectProxy XmlParserContext)
list(TRANSFORM _plugin_public_headers
    REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/src/plovdex/no/ind/Table_\\1.hpp")
# The generated interface classes are the object types' public face.
get_property(_generated_headers GLOBAL PROPERTY PLOVDEX_GENERATED_HEADERS)
install(FILES ${_plugin_public_headers} ${_generated_headers}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/plovdex/no/ind)
install(DIRECTORY ${PLOVDEX_LOCALE_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR})
install(FILES ${PLOVDEX_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The bash completion goes where bash-completion looks for it, in this install prefix: its
# completionsdir with our data directory in place of its own; without bash-completion, its usual
# place under share.
set(_completions_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
if(PKG_CONFIG_FOUND)
    execute_process(
        COMMAND ${PKG_CONFIG_EXECUTABLE} --define-variable=prefix=${CMAKE_INSTALL_PREFIX}
            --define-variable=datadir=${CMAKE_INSTALL_FULL_DATADIR}
            --variable=completionsdir bash-completion
        OUTPUT_VARIABLE _found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
    if(_rc EQUAL 0 AND _found)
        cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX ${_found} NORMALIZE _under_prefix)
        if(_under_prefix)
            # Relative, so that an install into another prefix takes it along.
            cmake_path(RELATIVE_PATH _found BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX})
        endif()
        set(_completions_dir ${_found})
    endif()
endif()
install(FILES runner/completion/plovdex-run.bash DESTINATION ${_completions_dir}
    RENAME plovdex-run)

install(EXPORT plovdexTargets NAMESPACE plovdex:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/plovdex)
configure_package_config_file(cmake/plovdexConfig.cmake.in
    ${PROJECT_BINARY_DIR}/plovdexConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/plovdex)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/plovdexConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/plovdexConfig.cmake ${PROJECT_BINARY_DIR}/plovdexConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/plovdex)

# pkg-config files, written at install time for the prefix installed into (cmake --install
# --prefix, or the packaging prefix), so that they never name the prefix of the build.
foreach(_pc rulehost plovdex)
    install(CODE "
        set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
        set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
        set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
        set(PROJECT_VERSION \"${PROJECT_VERSION}\")
        set(PROJECT_DESCRIPTION \"${PROJECT_DESCRIPTION}\")
        configure_file(\"${PROJECT_SOURCE_DIR}/cmake/${_pc}.pc.in\"
            \"${PROJECT_BINARY_DIR}/pkgconfig/${_pc}.pc\" @ONLY)")
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${_pc}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# The documents and the examples with their data, where a user of the installed program looks.
install(FILES README.md NEWS LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} PATTERN "*.1" EXCLUDE)
# The examples by name: the graphs write beside themselves, so the folder also holds whatever a
# run left there, which is no part of an install (package.install_tree checks this list against
# the examples git tracks).
set(_example_files
    export/export.json export/stock.tsv
    load/load.json
    messages/messages.json messages/broken.xml messages/small.csv messages/tiny.xml
    parts/parts.json parts/parts.csv
    per-group/per-group.json per-group/stock.csv
    warehouse/warehouse.json warehouse/stock.csv warehouse/suppliers.csv
    xml/catalogue.json xml/catalogue.xml)
foreach(_file ${_example_files})
    cmake_path(GET _file PARENT_PATH _folder)
    install(FILES examples/${_file} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/${_folder})
endforeach()
