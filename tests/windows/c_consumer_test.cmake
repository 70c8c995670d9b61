# Installs the Windows build into PREFIX (emptied first) and builds the C
# consumer against the installed DLL, found through the CMake package, as a
# user on Windows would; under the emulator it must write the mission file
# that the installed missiongen.exe writes.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -DTOOLCHAIN=... -DEMULATOR=...
#         -P c_consumer_test.cmake
include(${SOURCE_DIR}/tests/install/fresh_prefix.cmake)
install_into_fresh_prefix(c_consumer_test.cmake SOURCE_DIR TOOLCHAIN EMULATOR)
set(bin "${PREFIX}/bin")
foreach(program missiongen.exe missionkit.exe missiongen.dll)
  if(NOT EXISTS "${bin}/${program}")
    message(FATAL_ERROR "the install holds no ${program} in bin")
  endif()
endforeach()

expect(0 "" ${EMULATOR} "${bin}/missionkit.exe" sample-world world)
file(COPY "${work}/world/" DESTINATION "${work}/flown")
execute_process(COMMAND ${EMULATOR} "${bin}/missiongen.exe" ds -1 4242
                WORKING_DIRECTORY "${work}/flown" INPUT_FILE /dev/null RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "missiongen.exe ds -1 4242 ended with ${code}")
endif()

expect(0 "" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/windows/c_consumer" -B c_build
       -G Ninja "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}"
       -Dmissiongen_DIR=${PREFIX}/lib/cmake/missiongen
       -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "-DCONSUMER_SOURCE=${SOURCE_DIR}/tests/install/consumers/c_consumer.c")
expect(0 "" "${CMAKE_COMMAND}" --build c_build)
# The DLL is found where Windows looks first: beside the program.
file(COPY "${bin}/missiongen.dll" DESTINATION "${work}/c_build")
file(GLOB world_files RELATIVE "${work}" "${work}/world/*")
execute_process(COMMAND ${EMULATOR} "${work}/c_build/c_consumer.exe" ds -1 4242 ${world_files}
                WORKING_DIRECTORY "${work}" OUTPUT_FILE "${work}/c.qvr" RESULT_VARIABLE code
                ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "c_consumer.exe ended with ${code}: ${errors}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${work}/c.qvr"
                        "${work}/flown/missions.qvr" RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "c_consumer.exe did not write the mission that missiongen.exe writes")
endif()
file(REMOVE_RECURSE "${work}")
