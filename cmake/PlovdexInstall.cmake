include(CMakePackageConfigHelpers)

install(TARGETS rulehost plovdex EXPORT plovdexTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS plovdex-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY host/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY src/plovdex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.hpp")
install(DIRECTORY ${PROJECT_BINARY_DIR}/drv/plovdex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.hpp")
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
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} PATTERN "*.1" EXCLUDE)
install(DIRECTORY examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
