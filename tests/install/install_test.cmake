# Installs the build into PREFIX (emptied first) and runs what was installed:
# the programs from PREFIX/bin on a sample world, and each manual page through
# man -l (where man is not installed, the test says SKIP, and CTest counts it
# as skipped).
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -DCHECK_SEEDS=A-B -P install_test.cmake
#
# CHECK_SEEDS is the span of seeds the installed missionkit checks.

include(${CMAKE_CURRENT_LIST_DIR}/fresh_prefix.cmake)
install_into_fresh_prefix(install_test.cmake VERSION CHECK_SEEDS)

include(GNUInstallDirs)
set(bin "${PREFIX}/${CMAKE_INSTALL_BINDIR}")
set(man1 "${PREFIX}/${CMAKE_INSTALL_MANDIR}/man1")
# The manual pages are compressed where gzip is installed.
file(GLOB pages "${man1}/missiongen.1*" "${man1}/missionkit.1*")
list(LENGTH pages page_count)
if(NOT EXISTS "${PREFIX}/share/bash-completion/completions/missionkit")
  message(FATAL_ERROR "missionkit's bash completion was not installed")
endif()
foreach(file "${bin}/missiongen" "${bin}/missionkit")
  if(NOT EXISTS "${file}" OR NOT page_count EQUAL 2)
    message(FATAL_ERROR "${file} or its manual page (${pages}) was not installed")
  endif()
endforeach()

string(REPLACE "." "\\." version "${VERSION}")
expect(0 "^missionkit ${version}\n$" "${bin}/missionkit" --version)
expect(0 "^missiongen ${version}\n$" "${bin}/missiongen" --version)
expect(0 "share/doc/missiongen" "${bin}/missiongen" --help)
expect(1 "^Improper invocation$" "${bin}/missiongen")
if(NOT EXISTS "${PREFIX}/share/doc/missiongen/README.md")
  message(FATAL_ERROR "the README was not installed")
endif()
expect(0 "written to w" "${bin}/missionkit" sample-world w --seed 3)
expect_free_mission("${bin}/missiongen" w)
expect(0 "world ds is sound" "${bin}/missionkit" check w ds --seeds ${CHECK_SEEDS})

find_program(MAN man)
if(NOT MAN)
  message("SKIP: the programs are installed and run; man is not installed, so the manual pages "
          "were not rendered")
  file(REMOVE_RECURSE "${work}")
  return()
endif()
foreach(page missiongen missionkit)
  string(TOUPPER "${page}" title)
  file(GLOB path "${man1}/${page}.1*")
  execute_process(COMMAND "${MAN}" --warnings -l "${path}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT code EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man -l ${page}.1 ended with ${code}: ${warnings}")
  endif()
  if(NOT text MATCHES "^${title}\\(1\\)" OR NOT text MATCHES "NAME" OR NOT text MATCHES
                                                                      "${page} ${version}")
    message(FATAL_ERROR "man -l ${page}.1 rendered no manual page of ${page} ${VERSION}:\n${text}")
  endif()
endforeach()
# missionkit(1) tells its environment and files, and has an example of every verb.
string(REGEX MATCH "\nEXAMPLES\n.*\nSEE ALSO" examples "${text}")
foreach(part "\nENVIRONMENT\n" "MISSIONGEN_LOCK_WAIT" "\nFILES\n")
  if(NOT text MATCHES "${part}")
    message(FATAL_ERROR "missionkit(1) lacks ${part}")
  endif()
endforeach()
foreach(verb sample-world check show render add-loss explain survey report export import help)
  if(NOT examples MATCHES "missionkit ${verb} ")
    message(FATAL_ERROR "missionkit(1) has no example of ${verb}:\n${examples}")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
