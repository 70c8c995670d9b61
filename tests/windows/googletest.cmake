# GoogleTest for the Windows build. Debian ships it built for Linux alone, with
# its sources in /usr/src/googletest: the Windows build makes it from there,
# with the project's cross compiler, and never fetches it.
set(MISSIONGEN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for the Windows tests")
if(NOT EXISTS ${MISSIONGEN_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "The Windows tests build GoogleTest from its sources, which are not in "
                      "${MISSIONGEN_GOOGLETEST_SOURCE} (Debian: googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MISSIONGEN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                 SYSTEM)
# Its own sources are not held to the project's warnings; it names its
# targets GTest::gtest and GTest::gtest_main itself.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "")
