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

# Only public headers are installed, and they are whole: what each includes of the host or the
# plug-in is installed too. The plug-in's internals stay out.
file(GLOB_RECURSE headers RELATIVE ${PREFIX}/include ${PREFIX}/include/*.hpp)
foreach(internal Table_CacheLineApart Table_TableReading Table_ReadTableNodeLogic
        Table_NodeLogicSupport Table_OperatorSelection)
    if(EXISTS ${PREFIX}/include/plovdex/no/ind/${internal}.hpp)
        message(FATAL_ERROR "the plug-in's internal header ${internal}.hpp is installed")
    endif()
endforeach()
foreach(header ${headers})
    file(STRINGS ${PREFIX}/include/${header} includes REGEX "^#include [<\"](plovdex|zavrel)/")
    foreach(line ${includes})
        string(REGEX REPLACE "^#include [<\"]([^>\"]+)[>\"].*" "\\1" included "${line}")
        if(NOT EXISTS ${PREFIX}/include/${included})
            message(FATAL_ERROR "the installed ${header} includes ${included}, which is not installed")
        endif()
    endforeach()
endforeach()

# The examples installed are the examples' own files, as git tracks them, never what a run left
# beside them (nor the examples' .gitignore, which only a checkout needs).
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files examples
        RESULT_VARIABLE rc OUTPUT_VARIABLE tracked OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(rc EQUAL 0)
        string(REPLACE "\n" ";" tracked "${tracked}")
        list(REMOVE_ITEM tracked examples/.gitignore)
        list(TRANSFORM tracked REPLACE "^examples/" "")
        list(SORT tracked)
        file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX}/${DOCDIR}/examples
            ${PREFIX}/${DOCDIR}/examples/*)
        file(GLOB_RECURSE hidden LIST_DIRECTORIES false RELATIVE ${PREFIX}/${DOCDIR}/examples
            ${PREFIX}/${DOCDIR}/examples/.*)
        list(APPEND installed ${hidden})
        list(REMOVE_DUPLICATES installed)
        list(SORT installed)
        if(NOT installed STREQUAL tracked)
            message(FATAL_ERROR "the installed examples are not the tracked ones:\n"
                "installed: ${installed}\ntracked:   ${tracked}\n"
                "(cmake/PlovdexInstall.cmake names the examples' files)")
        endif()
    endif()
endif()

# An installed example run where it is installed would write into the installed tree: the runner
# refuses, before any node runs, and says how to copy the examples, in the user's language.
file(REAL_PATH ${PREFIX}/${DOCDIR}/examples examples)
foreach(case "en|run the copy: cp -r ${examples} ~/plovdex-examples"
        "de|führe die Kopie aus: cp -r ${examples} ~/plovdex-examples")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 language)
    list(GET case 1 expected)
    execute_process(COMMAND ${runner} --lang ${language} ${PREFIX}/${DOCDIR}/examples/parts/parts.json
        WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(FIND "${err}" "${expected}" at)
    if(NOT rc EQUAL 2 OR at EQUAL -1 OR out MATCHES "ApplyFilter")
        message(FATAL_ERROR "an installed example run in place should be refused (${language}, ${rc}):\n${out}\n${err}")
    endif()
endforeach()
file(GLOB written ${PREFIX}/${DOCDIR}/examples/parts/*-parts.csv ${PREFIX}/${DOCDIR}/examples/parts/supplier-*)
if(written)
    message(FATAL_ERROR "a refused run wrote into the installed examples: ${written}")
endif()
