# cmake -P script: fails when a message of the code (in TEMPLATE, made from the sources) has no
# translation in the catalogue PO, when its translation is marked fuzzy, or when a translation
# does not keep the printf directives of its English text. The message's key, text and place in
# the code are shown, so the entry to add can be copied from the output.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(merged ${WORK}/merged.po)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/PlovdexScripts.cmake)

# The catalogue's translations on the template's entries (with the flags the code's texts get,
# such as c-format), matched exactly: a near match is no translation.
plovdex_run(${MSGMERGE} --quiet --no-fuzzy-matching --no-wrap --output-file=${merged} ${PO}
    ${TEMPLATE})

set(problems "")
plovdex_run(${MSGATTRIB} --untranslated --no-obsolete --no-wrap ${merged})
if(NOT last_output STREQUAL "")
    string(APPEND problems "Messages of the code that ${PO} does not translate:\n${last_output}\n")
endif()
plovdex_run(${MSGATTRIB} --only-fuzzy --no-obsolete --no-wrap ${merged})
if(NOT last_output STREQUAL "")
    string(APPEND problems "Translations in ${PO} marked fuzzy (check them, then drop the mark):\n"
        "${last_output}\n")
endif()
execute_process(COMMAND ${MSGFMT} --check --output-file=${WORK}/merged.mo ${merged}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    string(APPEND problems "Translations in ${PO} that msgfmt refuses:\n${err}\n")
endif()
if(NOT problems STREQUAL "")
    # Shown as written: message() would rewrap the entries.
    file(WRITE ${WORK}/problems.txt "${problems}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${WORK}/problems.txt)
    message(FATAL_ERROR "${PO} needs the changes above")
endif()
