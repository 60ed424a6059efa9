cmake_minimum_required(VERSION 3.25)
# Starts and stops the Wine server of a test run (cmake -P), for the prefix
# named by WINEPREFIX in the environment and no other.
#   ACTION      start or stop
#   WINE        the wine loader
#   WINESERVER  the matching wineserver
#
# start: a persistent server (it also exits by itself a while after the
# last program, should the run be cut short before `stop`), then wineboot,
# which creates the prefix on the first run and starts Wine's own service
# processes.  Every Wine process started here writes to /dev/null: a
# service process that inherited CTest's output pipe would keep the pipe,
# and with it the test, open until the server ends.
# stop: ends the server of this prefix and every process attached to it.

set(prefix $ENV{WINEPREFIX})
if(prefix STREQUAL "")
  message(FATAL_ERROR "WINEPREFIX is not set")
endif()
# Seconds the server outlives the last program without a stop.
set(linger 60)
# Setting up the prefix installs no Mono or Gecko and writes no desktop
# menu entries outside the prefix.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=;winemenubuilder.exe=d")

function(run)
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE /dev/null
    ERROR_FILE /dev/null RESULT_VARIABLE rc)
  set(rc ${rc} PARENT_SCOPE)
endfunction()

if(ACTION STREQUAL "start")
  string(TIMESTAMP t0 "%s%f")
  file(MAKE_DIRECTORY ${prefix})
  # Fails harmlessly when a server of an earlier run is still up.
  run(${WINESERVER} -p${linger})
  if(EXISTS ${prefix}/system.reg)
    set(boot wineboot)
  else()
    set(boot wineboot --init)
  endif()
  run(${WINE} ${boot})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${WINE} ${boot} failed (${rc}) for ${prefix}")
  endif()
  string(TIMESTAMP t1 "%s%f")
  math(EXPR ms "(${t1} - ${t0}) / 1000")
  message(STATUS "Wine prefix ${prefix} ready in ${ms} ms (${boot})")
elseif(ACTION STREQUAL "stop")
  run(${WINESERVER} -k)
  run(${WINESERVER} -w)
  message(STATUS "Wine server of ${prefix} stopped")
else()
  message(FATAL_ERROR "ACTION must be start or stop")
endif()
