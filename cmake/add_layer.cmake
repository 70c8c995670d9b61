# Each folder is a library of its own. A library sees the headers of its own
# folder and of the libraries it links, and nothing else: every folder's
# headers are reached through a view directory that holds only a link to that
# folder, so an include across the layers the wrong way does not compile.
#
# add_layer(NAME SOURCES file... [USES layer...] [LINKS library...]
#           [PREFIX prefix] [REACHED_AS path])
# makes the library PREFIX NAME (mg_ unless given) from NAME/ of the current
# source folder. USES names layers of the same prefix, LINKS other libraries.
# Its headers are included as "REACHED_AS/NAME/file.h" ("NAME/file.h" when
# REACHED_AS is not given).
function(add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "PREFIX;REACHED_AS" "SOURCES;USES;LINKS")
  if(NOT LAYER_PREFIX)
    set(LAYER_PREFIX mg_)
  endif()
  set(library ${LAYER_PREFIX}${name})
  set(view ${CMAKE_BINARY_DIR}/layers/${library})
  set(reached ${name})
  if(LAYER_REACHED_AS)
    set(reached ${LAYER_REACHED_AS}/${name})
  endif()
  get_filename_component(link_folder ${view}/${reached} DIRECTORY)
  file(MAKE_DIRECTORY ${link_folder})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${name} ${view}/${reached} SYMBOLIC)
  add_library(${library} STATIC)
  list(TRANSFORM LAYER_SOURCES PREPEND ${name}/)
  target_sources(${library} PRIVATE ${LAYER_SOURCES})
  target_include_directories(${library} PUBLIC ${view})
  list(TRANSFORM LAYER_USES PREPEND ${LAYER_PREFIX})
  target_link_libraries(${library} PUBLIC ${LAYER_USES} ${LAYER_LINKS})
endfunction()
