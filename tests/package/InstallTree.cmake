# cmake -P script: installs the project into the scratch prefix PREFIX as a user or a package
# would, and checks the tree: libraries without a run path, the files a user looks for, and the
# installed runner, which must find the installed plug-in and its German catalogue on its own.
file(REMOVE_RECURSE ${PREFIX} ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PlovdexScripts.cmake)

plovdex_run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX})

# Installed libraries are found by the loader's own search, not through a path of the build.
foreach(library rulehost plovdex)
    file(GLOB files ${PREFIX}/${LIBDIR}/lib${library}.so.*.*.*)
    if(NOT files)
        message(FATAL_ERROR "lib${library} is not installed in ${PREFIX}/${LIBDIR}")
    endif()
    plovdex_run(${READELF} --dynamic ${files})
    if(last_output MATCHES "R(UN)?PATH")
        message(FATAL_ERROR "the installed ${files} has a run path:\n${last_output}")
    endif()
endforeach()

foreach(file
        ${MANDIR}/man1/plovdex-run.1.gz
        ${LIBDIR}/pkgconfig/plovdex.pc
        ${LIBDIR}/pkgconfig/rulehost.pc
        ${DOCDIR}/graph-format.md
        ${DOCDIR}/examples/parts/parts.json
        ${DATADIR}/locale/de/LC_MESSAGES/plovdex-run.mo
        ${DATADIR}/locale/de/LC_MESSAGES/rulehost.mo
        ${DATADIR}/locale/de/LC_MESSAGES/libplovdex.mo)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "${file} is not installed in ${PREFIX}")
    endif()
endforeach()
file(GLOB completion ${PREFIX}/*/bash-completion/completions/plovdex-run
    ${PREFIX}/*/*/bash-completion/completions/plovdex-run)
if(NOT completion)
    message(FATAL_ERROR "the bash completion is not installed in ${PREFIX}")
endif()

set(runner ${CMAKE_COMMAND} -E env --unset=PLOVDEX_LOCALEDIR --unset=LANGUAGE
    ${PREFIX}/${BINDIR}/plovdex-run)
plovdex_run(${runner} --version)
if(NOT last_output MATCHES "plug-in: ${VERSION}, ${PREFIX}/${LIBDIR}/libplovdex.so.${VERSION}\n")
    message(FATAL_ERROR "the installed runner should name the installed plug-in:\n${last_output}")
endif()

# An installed example, run where a user would copy it to, with the German catalogue: the parts
# list runs clean, and a graph whose one node fails on a missing file reports it in German.
file(COPY ${PREFIX}/${DOCDIR}/examples/parts DESTINATION ${WORK_DIR})
execute_process(COMMAND ${runner} --lang de --list filter parts/parts.json
    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "filter \\(ApplyFilter\\): erfolgreich")
    message(FATAL_ERROR "the installed example should run clean (${rc}):\n${out}\n${err}")
endif()
file(WRITE ${WORK_DIR}/graph.json
    "{\"nodes\": [{\"id\": \"read\", \"kind\": \"ReadTable\", \"inputs\": {\"File\": \"missing.csv\"}}]}\n")
execute_process(COMMAND ${runner} --lang de graph.json
    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT "${out}${err}" MATCHES "read \\(ReadTable\\)"
   OR NOT "${out}${err}" MATCHES "Die angegebene Datei")
    message(FATAL_ERROR "the installed runner should report the node's failure in German (${rc}):\n${out}\n${err}")
endif()
