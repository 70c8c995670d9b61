# The quick-start demo: a fresh sample world under the build tree and one run
# of every mode on it, each mission printed and drawn, and the world's report.
#
#   cmake -DMISSIONGEN=... -DMISSIONKIT=... -DDEMO_DIR=... [-DDEMO_SEEDS=A-B]
#         [-DDEMO_DUMPS=ON] -P demo.cmake
#
# The check of the world and the surveys at the end take every seed unless
# DEMO_SEEDS narrows them (the test of the demo's output does, to stay quick
# under the sanitizers). Each mission is summed up in a few lines; DEMO_DUMPS
# prints the whole of its mission file and run log as well. The pictures'
# paths are listed once, at the end.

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

# The same, its output dropped: the pictures' paths are listed at the end.
function(quietly_in_world)
  string(REPLACE ";" " " command "${ARGN}")
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${DEMO_DIR}" RESULT_VARIABLE code
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "demo stopped: '${command}' ended with exit code ${code}: ${output}")
  endif()
endfunction()

# A picture the demo drew, listed at the end.
function(drew name)
  set_property(GLOBAL APPEND PROPERTY demo_pictures "${pictures}/${name}.svg")
endfunction()

# The mission in missions.qvr in a few lines: its number, and each target's
# site and cell.
function(summarise_mission)
  execute_process(COMMAND "${MISSIONKIT}" show --json missions.qvr WORKING_DIRECTORY "${DEMO_DIR}"
                  OUTPUT_VARIABLE json RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "demo stopped: missionkit show --json missions.qvr ended with exit code ${code}")
  endif()
  string(JSON number GET "${json}" files 0 mission_number)
  string(JSON group GET "${json}" files 0 group)
  say("mission ${number}, targets of group ${group}:")
  string(JSON slots LENGTH "${json}" files 0 target_slots)
  math(EXPR last "${slots} - 1")
  foreach(i RANGE ${last})
    string(JSON role GET "${json}" files 0 target_slots ${i} role)
    string(JSON site GET "${json}" files 0 target_slots ${i} site_index)
    string(JSON x GET "${json}" files 0 target_slots ${i} cell_x)
    string(JSON y GET "${json}" files 0 target_slots ${i} cell_y)
    say("  ${role}: site ${site} at cell (${x}, ${y})")
  endforeach()
endfunction()

# One run of the generator; a mission is summed up (or printed whole with
# DEMO_DUMPS) and drawn as NAME.svg.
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
  if(DEMO_DUMPS)
    run_in_world("${MISSIONKIT}" show missions.qvr ${world}.all)
  else()
    summarise_mission()
  endif()
  # A campaign's pictures cross out the targets its losses file destroyed.
  set(losses "")
  list(LENGTH ARGN arguments_given)
  if(arguments_given EQUAL 3)
    list(GET ARGN 2 mission_campaign)
    set(losses --campaign ${mission_campaign})
  endif()
  quietly_in_world("${MISSIONKIT}" render . ${world} -o "${pictures}/${name}.svg" ${losses})
  drew(${name})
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
  string(JSON objective_site GET "${campaign_json}" files 0 objective site_index)
  string(JSON objective_x GET "${campaign_json}" files 0 objective cell_x)
  string(JSON objective_y GET "${campaign_json}" files 0 objective cell_y)
  string(JSON entry_total GET "${campaign_json}" files 0 entry_total)
  say("campaign ${campaign}: objective site ${objective_site} at cell (${objective_x}, "
      "${objective_y}), ${entry_total} targets in its lists")

  mission(02-campaign-mission-1 -3 3003 ${campaign})

  # The simulation reports the primary of mission 1 destroyed: its first element.
  execute_process(COMMAND "${MISSIONKIT}" show --json missions.qvr WORKING_DIRECTORY "${DEMO_DIR}"
                  OUTPUT_VARIABLE mission_json)
  string(JSON loss_x GET "${mission_json}" files 0 target_slots 0 cell_x)
  string(JSON loss_y GET "${mission_json}" files 0 target_slots 0 cell_y)
  string(JSON loss_element GET "${mission_json}" files 0 sites 0 elements 0 element_id)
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
  execute_process(COMMAND "${MISSIONKIT}" survey . ${world} --mode ${mode} --seeds ${DEMO_SEEDS}
                          --svg "${pictures}/${name}.svg"
                  WORKING_DIRECTORY "${DEMO_DIR}" RESULT_VARIABLE code OUTPUT_VARIABLE report)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "demo stopped: the survey of mode ${mode} ended with exit code ${code}")
  endif()
  # survey names its picture last; the demo lists every picture at the end.
  string(REGEX REPLACE "picture: [^\n]*\n$" "" report "${report}")
  say("${report}")
  drew(${name})
endforeach()

# The world at a glance, every mode surveyed, as one page: the file to open first.
banner("report: missionkit report . ${world} --seeds ${DEMO_SEEDS}")
quietly_in_world("${MISSIONKIT}" report . ${world} --seeds ${DEMO_SEEDS}
                 -o "${DEMO_DIR}/${world}-report.html")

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
    string(JSON site GET "${json}" files 0 target_slots ${slot} site_index)
    string(JSON group GET "${json}" files 0 sites ${slot} group)
    list(APPEND text "site ${site} (group ${group})")
  endforeach()
  string(JSON primary GET "${json}" files 0 target_slots 0 site_index)
  string(JSON primary_group GET "${json}" files 0 sites 0 group)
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

banner("done")
say("the demo world is ${DEMO_DIR}. Open its report first, in a browser:")
say("  ${DEMO_DIR}/${world}-report.html")
say("and then its pictures:")
get_property(drawn GLOBAL PROPERTY demo_pictures)
foreach(picture ${drawn})
  say("  ${picture}")
endforeach()
