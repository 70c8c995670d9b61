# The quick-start demo: a fresh sample world under the build tree and one run
# of every mode on it, each mission printed and drawn.
#
#   cmake -DMISSIONGEN=... -DMISSIONKIT=... -DDEMO_DIR=... [-DDEMO_SEEDS=A-B] -P demo.cmake
#
# The check of the world and the surveys at the end take every seed unless
# DEMO_SEEDS narrows them (the test of the demo's output does, to stay quick
# under the sanitizers).

foreach(variable MISSIONGEN MISSIONKIT DEMO_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "demo.cmake needs -D${variable}=...")
  endif()
endforeach()

if(NOT DEFINED DEMO_SEEDS)
  set(DEMO_SEEDS 0-65535)
endif()

set(world ds)
set(campaign c1)
set(pictures "${DEMO_DIR}/pictures")

# message() writes to standard error in a script; the demo's output belongs on
# standard output, so it is echoed by a child that inherits it.
function(say)
  string(JOIN "" text ${ARGV})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${text}")
endfunction()

function(banner text)
  say("\n======== ${text} ========")
endfunction()

# Runs a command in the demo world, its output going straight to the demo's,
# and stops the demo when it fails.
function(run_in_world)
  string(REPLACE ";" " " command "${ARGN}")
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${DEMO_DIR}" RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "demo stopped: '${command}' ended with exit code ${code}")
  endif()
  say("")
endfunction()

# One run of the generator; a mission is printed and drawn as NAME.svg, whose
# path render prints.
function(mission name)
  string(REPLACE ";" " " arguments "${ARGN}")
  banner("${name}: missiongen ${world} ${arguments}")
  execute_process(COMMAND "${MISSIONGEN}" ${world} ${ARGN} WORKING_DIRECTORY "${DEMO_DIR}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE console INPUT_FILE /dev/null)
  if(NOT code EQUAL 0 AND console MATCHES "not available yet")
    say("skipped: ${console}")
    return()
  elseif(NOT code EQUAL 0)
    message(FATAL_ERROR "demo stopped: missiongen ${world} ${arguments} ended with exit code ${code}: ${console}")
  endif()
  run_in_world("${MISSIONKIT}" show missions.qvr ${world}.all)
  run_in_world("${MISSIONKIT}" render . ${world} -o "${pictures}/${name}.svg")
endfunction()

file(REMOVE_RECURSE "${DEMO_DIR}")
file(MAKE_DIRECTORY "${pictures}")

banner("sample world")
run_in_world("${MISSIONKIT}" sample-world . --name ${world} --seed 1)
run_in_world("${MISSIONKIT}" check . ${world} --seeds ${DEMO_SEEDS})

mission(01-free-mission -1 1001)

banner("new campaign: missiongen ${world} -2 2002 ${campaign}")
execute_process(COMMAND "${MISSIONGEN}" ${world} -2 2002 ${campaign} WORKING_DIRECTORY "${DEMO_DIR}"
                RESULT_VARIABLE code OUTPUT_VARIABLE console INPUT_FILE /dev/null)
if(NOT code EQUAL 0 AND console MATCHES "not available yet")
  say("skipped, with the campaign missions: ${console}")
elseif(NOT code EQUAL 0)
  message(FATAL_ERROR "demo stopped: the new campaign ended with exit code ${code}: ${console}")
else()
  execute_process(COMMAND "${MISSIONKIT}" show --json ${world}${campaign}.cmp
                  WORKING_DIRECTORY "${DEMO_DIR}" OUTPUT_VARIABLE campaign_json)
  string(JSON objective_site GET "${campaign_json}" objective site_index)
  string(JSON objective_x GET "${campaign_json}" objective cell_x)
  string(JSON objective_y GET "${campaign_json}" objective cell_y)
  string(JSON entry_total GET "${campaign_json}" entry_total)
  say("campaign ${campaign}: objective site ${objective_site} at cell (${objective_x}, "
      "${objective_y}), ${entry_total} targets in its lists")

  mission(02-campaign-mission-1 -3 3003 ${campaign})

  # The simulation reports the primary of mission 1 destroyed: its first element.
  execute_process(COMMAND "${MISSIONKIT}" show --json missions.qvr WORKING_DIRECTORY "${DEMO_DIR}"
                  OUTPUT_VARIABLE mission_json)
  string(JSON loss_x GET "${mission_json}" target_slots 0 cell_x)
  string(JSON loss_y GET "${mission_json}" target_slots 0 cell_y)
  string(JSON loss_element GET "${mission_json}" sites 0 elements 0 element_id)
  banner("loss: the primary of campaign mission 1 at (${loss_x}, ${loss_y}) is destroyed")
  run_in_world("${MISSIONKIT}" add-loss ${world}${campaign}.exp ${loss_x} ${loss_y} ${loss_element})

  # What the next campaign mission will do, told draw by draw before it flies.
  banner("explain: missiongen ${world} -3 4004 ${campaign}, replayed in memory")
  run_in_world("${MISSIONKIT}" explain . ${world} -3 4004 ${campaign})

  mission(03-campaign-mission-2-after-loss -3 4004 ${campaign})
  mission(04-campaign-mission-3 -3 5005 ${campaign})
  mission(05-objective-mission -4 6006 ${campaign})
endif()

mission(06-historical-mission-1 -5 7007)
mission(07-historical-mission-2 -5 8008)

# What every seed of a mode gives on this world, with a heat map of its targets.
foreach(survey "08-survey-free-missions;-1" "09-survey-historical-missions;-5")
  list(GET survey 0 name)
  list(GET survey 1 mode)
  banner("${name}: missionkit survey . ${world} --mode ${mode} --seeds ${DEMO_SEEDS}")
  run_in_world("${MISSIONKIT}" survey . ${world} --mode ${mode} --seeds ${DEMO_SEEDS}
               --svg "${pictures}/${name}.svg")
endforeach()

banner("done")
say("the demo world is ${DEMO_DIR}, its pictures are in ${pictures}")

# The world as text: exported to YAML and a map picture, one site moved to
# another group by a one-line edit of the YAML, imported into a new folder,
# judged there and flown with the seed of the first free mission.
function(free_mission_targets folder result)
  execute_process(COMMAND "${MISSIONGEN}" ${world} -1 1001 WORKING_DIRECTORY "${folder}"
                  OUTPUT_QUIET INPUT_FILE /dev/null)
  execute_process(COMMAND "${MISSIONKIT}" show --json missions.qvr WORKING_DIRECTORY "${folder}"
                  OUTPUT_VARIABLE json)
  set(text "")
  foreach(slot 0 1 2)
    string(JSON site GET "${json}" target_slots ${slot} site_index)
    string(JSON group GET "${json}" sites ${slot} group)
    list(APPEND text "site ${site} (group ${group})")
  endforeach()
  string(JSON primary GET "${json}" target_slots 0 site_index)
  string(JSON primary_group GET "${json}" sites 0 group)
  list(JOIN text ", " text)
  set(${result} "${text}" PARENT_SCOPE)
  set(primary ${primary} PARENT_SCOPE)
  set(primary_group ${primary_group} PARENT_SCOPE)
endfunction()

banner("world as text: missionkit export . ${world} text --copies")
run_in_world("${MISSIONKIT}" export . ${world} text --copies)
free_mission_targets("${DEMO_DIR}" before)
math(EXPR new_group "${primary_group} % 6 + 1")
file(READ "${DEMO_DIR}/text/${world}.yaml" yaml)
# The one-line edit: the group of site ${primary}, the primary of free mission 1001.
string(REGEX REPLACE "(# site ${primary}\n[^\n]*\n      group: )${primary_group}\n" "\\1${new_group}\n" yaml "${yaml}")
file(WRITE "${DEMO_DIR}/text/${world}.yaml" "${yaml}")
say("text/${world}.yaml edited: site ${primary} moves from group ${primary_group} to group ${new_group}")
run_in_world("${MISSIONKIT}" import text edited)
run_in_world("${MISSIONKIT}" check edited ${world} --seeds ${DEMO_SEEDS})
free_mission_targets("${DEMO_DIR}/edited" after)
say("free mission 1001 before the edit: ${before}")
say("free mission 1001 after the edit:  ${after}")
say("the edited world is ${DEMO_DIR}/edited, its text in ${DEMO_DIR}/text")
