# Installs the build into PREFIX (emptied first) and uses the library the
# way its users would, from the installed files alone: a C++ program found
# through the CMake package, a C program through pkg-config, and the Python
# module's tests through PYTHONPATH. The programs fly the installed sample
# world and must write the very mission file that the installed missiongen
# writes. The prefix is made the user base of Python (PYTHONUSERBASE), as
# ~/.local is, so the module is installed in its user site and found there
# with no PYTHONPATH. (Where pkg-config is missing, the C program is skipped, and the
# test says SKIP.)
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=... -DLIBDIR=... -DDOCDIR=...
#         -DSOURCE_DIR=... -DC=... -DPYTHON=... -DVERSION=...
#         [-DSANITIZE=flags] [-DPRELOAD=libraries] -P library_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/fresh_prefix.cmake)
set(ENV{PYTHONUSERBASE} "${PREFIX}")
unset(ENV{PYTHONPATH})
install_into_fresh_prefix(library_test.cmake BINDIR LIBDIR DOCDIR SOURCE_DIR C PYTHON VERSION)

set(bin "${PREFIX}/${BINDIR}")
set(libdir "${PREFIX}/${LIBDIR}")

# The sample world, and the runs to compare: each in a copy of it, by the
# installed program first.
expect(0 "" "${bin}/missionkit" sample-world world)
file(GLOB world_files "${work}/world/*")
set(runs "ds -1 1" "ds -1 4242" "ds -5 3")
set(index 0)
foreach(arguments ${runs})
  separate_arguments(arguments)
  foreach(flyer missiongen cxx_consumer cxx_consumer_static)
    file(COPY "${work}/world/" DESTINATION "${work}/${flyer}${index}")
  endforeach()
  execute_process(COMMAND "${bin}/missiongen" ${arguments}
                  WORKING_DIRECTORY "${work}/missiongen${index}" INPUT_FILE /dev/null
                  RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "missiongen ${arguments} ended with ${code}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

# Compares the mission file a consumer made with the program's.
function(expect_same_mission made index what)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${made}"
                          "${work}/missiongen${index}/missions.qvr" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${what} did not write the mission that missiongen writes")
  endif()
endfunction()

# (1) C++, through find_package, with the shared and the static library.
expect(0 "" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/consumers" -B cxx_build
       -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
       "-DCMAKE_CXX_FLAGS=${SANITIZE}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE}")
expect(0 "" "${CMAKE_COMMAND}" --build cxx_build)
set(index 0)
foreach(arguments ${runs})
  separate_arguments(arguments)
  foreach(flyer cxx_consumer cxx_consumer_static)
    expect(0 "" "${work}/cxx_build/${flyer}" "${work}/${flyer}${index}" ${arguments})
    expect_same_mission("${work}/${flyer}${index}/missions.qvr" ${index} "${flyer} ${arguments}")
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

# A program on C++14 is raised to the standard the headers need.
expect(0 "" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/consumers" -B cxx14_build
       -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
       -DCMAKE_CXX_STANDARD=14 -DCMAKE_CXX_STANDARD_REQUIRED=ON
       "-DCMAKE_CXX_FLAGS=${SANITIZE}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE}")
expect(0 "" "${CMAKE_COMMAND}" --build cxx14_build --target cxx_consumer)

# (2) Python, the module found in the user site of the prefix, with its
# version and its typing marker.
string(REPLACE "." "\\." version "${VERSION}")
expect(0 "^${version} True\n$" "${CMAKE_COMMAND}" -E env --unset=MISSIONGEN_LIBRARY
       "LD_PRELOAD=${PRELOAD}" "${PYTHON}" -c
       "import missiongen, os\nprint(missiongen.__version__, os.path.exists(os.path.join(os.path.dirname(missiongen.__file__), 'py.typed')))")
expect(0 "" "${CMAKE_COMMAND}" -E env --unset=MISSIONGEN_LIBRARY
       "MISSIONGEN_EXPECT_PREFIX=${PREFIX}"
       "MISSIONGEN=${bin}/missiongen" "MISSIONKIT=${bin}/missionkit" "LD_PRELOAD=${PRELOAD}"
       "MISSIONGEN_EXAMPLE=${PREFIX}/${DOCDIR}/survey_primaries.py"
       "${PYTHON}" -m unittest discover -s "${SOURCE_DIR}/../python" -p "test_*.py")

# (3) C, through pkg-config; the mission file goes to standard output.
find_program(PKG_CONFIG pkg-config)
if(NOT PKG_CONFIG)
  message("SKIP: the C++ consumer and the Python module fly as missiongen does; pkg-config is "
          "not installed, so the C consumer was not built")
  return()
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${libdir}/pkgconfig")
execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs missiongen OUTPUT_VARIABLE flags
                RESULT_VARIABLE code OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs missiongen ended with ${code}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags} ${SANITIZE}")
expect(0 "" "${C}" -std=c99 -Wall -Wextra -Wpedantic -Werror "${SOURCE_DIR}/consumers/c_consumer.c"
       ${flags} "-Wl,-rpath,${libdir}" -o c_consumer)
set(index 0)
foreach(arguments ${runs})
  separate_arguments(arguments)
  execute_process(COMMAND "${work}/c_consumer" ${arguments} ${world_files}
                  OUTPUT_FILE "${work}/c${index}.qvr" RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "c_consumer ${arguments} ended with ${code}: ${errors}")
  endif()
  expect_same_mission("${work}/c${index}.qvr" ${index} "c_consumer ${arguments}")
  math(EXPR index "${index} + 1")
endforeach()
file(REMOVE_RECURSE "${work}")
