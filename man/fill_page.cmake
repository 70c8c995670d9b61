# Makes missionkit.1 from its source: the version, and the sections the verb
# table prints (missionkit_manual) in place of @MISSIONKIT_VERB_TABLE@, so the
# page and missionkit --help never disagree.
#   cmake -DSOURCE=missionkit.1.in -DPAGE=missionkit.1 -DVERSION=1.0.0
#         -DMANUAL=path/to/missionkit_manual [-DEMULATOR=wine] -P fill_page.cmake
# A cross-built table runs under the build's emulator; its text-mode line
# ends are the page's plain ones.
execute_process(COMMAND ${EMULATOR} ${MANUAL} OUTPUT_VARIABLE MISSIONKIT_VERB_TABLE
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${MANUAL} failed: ${failed}")
endif()
string(REPLACE "\r\n" "\n" MISSIONKIT_VERB_TABLE "${MISSIONKIT_VERB_TABLE}")
set(PROJECT_VERSION ${VERSION})
configure_file(${SOURCE} ${PAGE} @ONLY)
