# Runs the ocrutil program once and checks its exit code and what it wrote:
#   cmake -DTOOL=<program> [-DEMULATOR=<wine>] -DARGS=<a|b|c> -DRC=<code>
#         [-DOUT=<regex>] [-DERR=<regex>] [-DNO_OUT=ON] -P check_tool.cmake
# Arguments are separated by '|' so that they pass through add_test whole.
string(REPLACE "|" ";" args "${ARGS}")
set(command ${TOOL} ${args})
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  set(command ${emulator} ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL RC)
  message(FATAL_ERROR "exit code ${rc}, expected ${RC}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED OUT AND NOT out MATCHES "${OUT}")
  message(FATAL_ERROR "stdout does not match '${OUT}':\n${out}")
endif()
if(DEFINED ERR AND NOT err MATCHES "${ERR}")
  message(FATAL_ERROR "stderr does not match '${ERR}':\n${err}")
endif()
if(NO_OUT AND NOT out STREQUAL "")
  message(FATAL_ERROR "stdout should be empty:\n${out}")
endif()
