# Compiles a file that includes one public header and nothing else, against
# the public headers alone, as C++17 and C++20 (and, for the C interface, as
# C99), with every warning an error: a header that needs another include,
# a header that is not installed or a newer language fails.
#
#   cmake -DCXX=... -DC=... -DINCLUDE=... -DHEADER=missiongen/... -DWORK=... -P public_header.cmake

file(MAKE_DIRECTORY "${WORK}")
string(MAKE_C_IDENTIFIER "${HEADER}" name)
set(source "${WORK}/${name}")
file(WRITE "${source}.cc" "#include \"${HEADER}\"\n")
set(compilers "${CXX} -std=c++17 ${source}.cc" "${CXX} -std=c++20 ${source}.cc")
if(HEADER STREQUAL "missiongen/missiongen_c.h")
  file(WRITE "${source}.c" "#include \"${HEADER}\"\n")
  list(APPEND compilers "${C} -std=c99 ${source}.c")
endif()
foreach(compiler ${compilers})
  separate_arguments(command UNIX_COMMAND "${compiler}")
  execute_process(COMMAND ${command} -Wall -Wextra -Wpedantic -Werror -fsyntax-only
                          -I "${INCLUDE}" RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${HEADER} does not compile on its own (${compiler}):\n${errors}")
  endif()
endforeach()
