# What the install tests share: the build installed into a fresh PREFIX, a
# fresh work folder PREFIX-work (in ${work}), and expect() to run commands
# there.

# Runs a command in the work folder and checks its exit code and output.
function(expect code output)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${work}" INPUT_FILE /dev/null
                  RESULT_VARIABLE got_code OUTPUT_VARIABLE got_output ERROR_VARIABLE got_errors)
  string(REPLACE ";" " " command "${ARGN}")
  if(NOT got_code STREQUAL "${code}")
    message(FATAL_ERROR "'${command}' ended with ${got_code}, not ${code}: ${got_output}${got_errors}")
  endif()
  if(NOT got_output MATCHES "${output}")
    message(FATAL_ERROR "'${command}' printed '${got_output}', which does not match '${output}'")
  endif()
endfunction()

# Runs the installed missiongen on a sample world in FOLDER (under the work
# folder), which must write a whole mission file.
function(expect_free_mission missiongen folder)
  execute_process(COMMAND "${missiongen}" ds -1 42 WORKING_DIRECTORY "${work}/${folder}"
                  INPUT_FILE /dev/null RESULT_VARIABLE code)
  file(SIZE "${work}/${folder}/missions.qvr" size)
  if(NOT code EQUAL 0 OR NOT size EQUAL 664)
    message(FATAL_ERROR "${missiongen} made no mission: exit code ${code}, ${size} bytes")
  endif()
endfunction()

# Checks that the script was given BUILD_DIR, PREFIX and the variables named,
# empties PREFIX and the work folder, and installs BUILD_DIR into PREFIX.
macro(install_into_fresh_prefix script)
  foreach(variable BUILD_DIR PREFIX ${ARGN})
    if(NOT DEFINED ${variable})
      message(FATAL_ERROR "${script} needs -D${variable}=...")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${PREFIX}")
  set(work "${PREFIX}-work")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  expect(0 "" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")
endmacro()
