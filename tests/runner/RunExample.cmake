# Runs examples/<EXAMPLE>/<GRAPH>.json with the runner in a fresh copy of its folder, listing
# node <LISTED>. The messages example is meant to report (exit status 1); every other one must
# run clean (0). With LOADS naming another example, that example runs first with --save, and
# the graph runs on the saved results with --load, as the README shows.
set(expected 0)
if(EXAMPLE STREQUAL "messages")
    set(expected 1)
endif()
set(run_in ${WORK})
set(load_options)
if(NOT LOADS STREQUAL "-")
    # A folder of its own: the example it loads is also run, and copied, by its own test.
    set(run_in ${WORK}/${EXAMPLE}-on-${LOADS})
    file(REMOVE_RECURSE ${run_in})
    file(MAKE_DIRECTORY ${run_in})
    file(COPY ${EXAMPLES}/${LOADS} DESTINATION ${run_in})
    execute_process(
        COMMAND ${RUNNER} --save ${LOADS}.results.json ${LOADS}/${LOADS}.json
        WORKING_DIRECTORY ${run_in}
        RESULT_VARIABLE status
        OUTPUT_QUIET
        ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "saving the results of ${LOADS} exited with ${status}: ${err}")
    endif()
    set(load_options --load ${LOADS}.results.json)
endif()
file(REMOVE_RECURSE ${run_in}/${EXAMPLE})
file(MAKE_DIRECTORY ${run_in})
file(COPY ${EXAMPLES}/${EXAMPLE} DESTINATION ${run_in})
execute_process(
    COMMAND ${RUNNER} ${load_options} --list ${LISTED} ${EXAMPLE}/${GRAPH}.json
    WORKING_DIRECTORY ${run_in}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL expected)
    message(FATAL_ERROR "plovdex-run exited with ${status}, expected ${expected}")
endif()
