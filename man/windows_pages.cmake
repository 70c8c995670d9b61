# The manual pages as plain text, for Windows, which has no man: rendered
# here with the build machine's groff and installed beside the programs'
# README.
find_program(GROFF groff REQUIRED)
set(text_pages)
foreach(page missiongen missionkit)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DPAGE=${CMAKE_CURRENT_BINARY_DIR}/${page}.1
            -DTEXT=${text} -P ${CMAKE_CURRENT_SOURCE_DIR}/page_text.cmake
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}.1 page_text.cmake
    VERBATIM)
  list(APPEND text_pages ${text})
endforeach()
add_custom_target(text_pages ALL DEPENDS ${text_pages})
install(FILES ${text_pages} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
