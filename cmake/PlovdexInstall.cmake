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

install(EXPORT plovdexTargets NAMESPACE plovdex:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/plovdex)
configure_package_config_file(cmake/plovdexConfig.cmake.in
    ${PROJECT_BINARY_DIR}/plovdexConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/plovdex)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/plovdexConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/plovdexConfig.cmake ${PROJECT_BINARY_DIR}/plovdexConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/plovdex)
