# Helpers of the cmake -P scripts that tests and checks run.

# plovdex_run(<command...>): fails the script unless the command succeeds; what it printed on
# its standard output is in last_output.
function(plovdex_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()
