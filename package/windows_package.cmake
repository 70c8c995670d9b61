# The Windows ZIP: cmake --build --preset windows --target package gives
# missiongen-<version>-win64.zip with all that cmake --install installs:
# missiongen.exe and missionkit.exe, missiongen.dll with its import and
# static libraries and the headers, the manual pages as text and the README.
# Nothing beside them is needed: every program and the DLL carry their
# runtimes (the top CMakeLists.txt links them statically).
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME missiongen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME missiongen-${PROJECT_VERSION}-win64)
include(CPack)
