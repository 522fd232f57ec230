# A Debian package of the install tree: cpack -G DEB in a build directory packs what that build
# installs (programs, libraries, headers, CMake and pkg-config files, catalogues, manual page,
# bash completion, documents and examples), installed under /usr.
set(CPACK_PACKAGE_NAME plovdex)
set(CPACK_PACKAGE_VENDOR "plovdex developers")
set(CPACK_PACKAGE_CONTACT "plovdex developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "The plovdex plug-in (tables and XML for a node-graph rule engine), the rule engine host it \
runs in, and plovdex-run, a command line that runs graphs from files and shows their results.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' dependencies as dpkg-shlibdeps finds them, and a shlibs file with the
# ldconfig trigger for the package's own libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
