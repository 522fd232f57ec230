# Runs examples/<EXAMPLE>/<GRAPH>.json with the runner in a fresh copy of its folder, listing
# node <LISTED>. The messages example is meant to report (exit status 1); every other one must
# run clean (0).
file(REMOVE_RECURSE ${WORK}/${EXAMPLE})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${EXAMPLES}/${EXAMPLE} DESTINATION ${WORK})
set(expected 0)
if(EXAMPLE STREQUAL "messages")
    set(expected 1)
endif()
execute_process(
    COMMAND ${RUNNER} --list ${LISTED} ${EXAMPLE}/${GRAPH}.json
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL expected)
    message(FATAL_ERROR "plovdex-run exited with ${status}, expected ${expected}")
endif()
