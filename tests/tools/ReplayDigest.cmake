# Replays one recorded game with tessfall-sim and compares the SHA-256 of its output with the
# pinned one. On a mismatch the output is kept in OUTPUT, to compare with another build's.
#   cmake [-DEMULATOR=node] -DSIM=tessfall-sim -DSCRIPT=game.json -DEXPECTED=sha256
#         -DOUTPUT=file -P ReplayDigest.cmake
execute_process(COMMAND ${EMULATOR} ${SIM} replay ${SCRIPT}
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tessfall-sim replay ${SCRIPT} failed (${status}): ${errors}")
endif()
string(SHA256 digest "${output}")
if(NOT digest STREQUAL EXPECTED)
  file(WRITE ${OUTPUT} "${output}")
  message(FATAL_ERROR "tessfall-sim replay ${SCRIPT}: SHA-256 ${digest}, pinned ${EXPECTED}; "
                      "the output is in ${OUTPUT}")
endif()
message(STATUS "tessfall-sim replay ${SCRIPT}: ${digest}")
