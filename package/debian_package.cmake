# The Debian package: cpack -G DEB in a build (the release preset's, with
# cpack --preset release) gives missiongen_<version>_amd64.deb with all that
# cmake --install installs under /usr, the Python module in the system
# interpreter's dist-packages (package/install_python.py), and what Debian
# asks of a package beside it: a copyright file, a changelog, the ldconfig
# trigger for the shared library, and its Depends found by dpkg-shlibdeps
# from the libraries the programs and the library link.
include(GNUInstallDirs)

set(debian_dir ${CMAKE_CURRENT_LIST_DIR}/debian)
set(MISSIONGEN_PACKAGE_CONTACT "missiongen developers <missiongen@example.org>" CACHE STRING
    "The Maintainer of the Debian package")

# Debian's changelog for a package of its own making: one entry, this version.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${PROJECT_BINARY_DIR}/debian/changelog)
file(WRITE ${changelog}
     "missiongen (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Version ${PROJECT_VERSION}; CHANGELOG.md in this folder tells what changed.\n\n"
     " -- ${MISSIONGEN_PACKAGE_CONTACT}  ${changelog_date}\n")
find_program(GZIP gzip)
if(GZIP)
  add_custom_command(OUTPUT ${changelog}.gz
                     COMMAND ${GZIP} -9nf -k ${changelog} DEPENDS ${changelog} VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()
install(FILES ${debian_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian
        EXCLUDE_FROM_ALL)
install(FILES ${debian_dir}/missiongen.lintian-overrides DESTINATION share/lintian/overrides
        RENAME missiongen COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME missiongen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MISSIONGEN_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Installed with DESTDIR under the prefix /usr, so that the Python module's
# folder is chosen for /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
# One package of every component, the files only the package has among them.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The Python module needs the system's python3; dpkg-shlibdeps adds the rest.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3:any")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${debian_dir}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mission generator of a flight-combat simulation")
# The synopsis is the summary; the description its lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "missiongen makes one mission from the files of a world, and missionkit
writes, checks, decodes, draws, explains and surveys those files. The
generator is also a library for C++, C and Python, with its CMake package,
pkg-config file and Python module.")
include(CPack)
