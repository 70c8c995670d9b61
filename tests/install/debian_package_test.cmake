# Makes the Debian package from a built tree (cpack -G DEB, as from the
# release build), unpacks it with dpkg-deb -x and runs what it holds from
# there: both programs on a sample world, and the Python module with the
# system's python3. Then lintian must find no error in it. Where dpkg's tools
# are missing the test says SKIP; where lintian is, it says SKIP after the
# rest has passed.
#
#   cmake -DBUILD_DIR=... -DWORK=... -DVERSION=... -P debian_package_test.cmake

foreach(variable BUILD_DIR WORK VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "debian_package_test.cmake needs -D${variable}=...")
  endif()
endforeach()
foreach(tool dpkg dpkg-deb dpkg-shlibdeps)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message("SKIP: ${tool} is not installed, so no Debian package can be made")
    return()
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

include(${CMAKE_CURRENT_LIST_DIR}/fresh_prefix.cmake)
set(work "${WORK}")

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${WORK}/missiongen_${VERSION}_${arch}.deb")
expect(0 "" cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}")
if(NOT EXISTS "${deb}")
  file(GLOB made "${WORK}/*.deb")
  message(FATAL_ERROR "cpack made ${made}, not ${deb}")
endif()

# What the package declares: the libraries it links, and the ldconfig trigger.
expect(0 "libyaml-0-2.*" dpkg-deb -f "${deb}" Depends)
expect(0 "libpng16-16" dpkg-deb -f "${deb}" Depends)
expect(0 "" dpkg-deb -e "${deb}" control)
file(READ "${WORK}/control/triggers" triggers)
if(NOT triggers MATCHES "^activate-noawait ldconfig\n")
  message(FATAL_ERROR "the package has no ldconfig trigger: '${triggers}'")
endif()

expect(0 "" dpkg-deb -x "${deb}" root)
set(usr "${WORK}/root/usr")
foreach(file bin/missiongen bin/missionkit include/missiongen/missiongen_c.h
             lib/cmake/missiongen/missiongenConfig.cmake lib/pkgconfig/missiongen.pc
             lib/libmissiongen.so.${VERSION} share/man/man1/missiongen.1.gz
             share/man/man1/missionkit.1.gz share/bash-completion/completions/missionkit
             share/doc/missiongen/copyright share/doc/missiongen/changelog.gz
             lib/python3/dist-packages/missiongen/py.typed
             lib/python3/dist-packages/missiongen-${VERSION}.dist-info/RECORD)
  if(NOT EXISTS "${usr}/${file}")
    message(FATAL_ERROR "the package holds no /usr/${file}")
  endif()
endforeach()
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
foreach(link libmissiongen.so.${major} libmissiongen.so)
  file(READ_SYMLINK "${usr}/lib/${link}" target)
  if(NOT target MATCHES "^libmissiongen\\.so\\.")
    message(FATAL_ERROR "/usr/lib/${link} is not a link to the library: '${target}'")
  endif()
endforeach()

# The programs and the module, run from the unpacked tree.
string(REPLACE "." "\\." version "${VERSION}")
expect(0 "^missionkit ${version}\n$" "${usr}/bin/missionkit" --version)
expect(0 "written to w" "${usr}/bin/missionkit" sample-world w)
expect_free_mission("${usr}/bin/missiongen" w)
file(COPY_FILE "${WORK}/w/missions.qvr" "${WORK}/program.qvr")
if(EXISTS /usr/bin/python3)
  expect(0 "^${version} 0\n$" "${CMAKE_COMMAND}" -E env --unset=MISSIONGEN_LIBRARY
         "PYTHONPATH=${usr}/lib/python3/dist-packages" /usr/bin/python3 -c
         "import missiongen\no, _ = missiongen.run('w', 'ds', -1, 42)\nprint(missiongen.__version__, o.exit_code)")
  expect(0 "" "${CMAKE_COMMAND}" -E compare_files "${WORK}/w/missions.qvr" "${WORK}/program.qvr")
endif()

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("SKIP: the package is made and runs unpacked; lintian is not installed (.ci/run "
          "installs it), so it was not checked")
  return()
endif()
execute_process(COMMAND "${LINTIAN}" "${deb}" RESULT_VARIABLE code OUTPUT_VARIABLE findings
                ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR findings MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian finds errors in the package (exit code ${code}):\n${findings}${errors}")
endif()
message("lintian: no error\n${findings}")
file(REMOVE_RECURSE "${WORK}")
