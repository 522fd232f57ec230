# cmake -P script: installs the project into a scratch prefix, then builds and runs two programs
# against it with find_package(plovdex), one embedding the plug-in's records and one only the
# host, checks that a version of another minor release is refused, and runs the installed runner,
# which must find the installed plug-in and its German catalogue on its own.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PlovdexScripts.cmake)

function(expect_output pattern)
    if(NOT last_output MATCHES "${pattern}")
        message(FATAL_ERROR "expected output matching '${pattern}', got: ${last_output}")
    endif()
endfunction()

# The consumer is built as the libraries were (a sanitized library needs a sanitized program).
set(consumer_args -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")

plovdex_run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})

# Both libraries are shared and keep ICU, libxml2 and libintl to themselves, so a consumer needs
# nothing but the package: finding them is switched off to prove it.
plovdex_run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build ${consumer_args}
    -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON -DCMAKE_DISABLE_FIND_PACKAGE_LibXml2=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_Intl=ON)
plovdex_run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
plovdex_run(${WORK_DIR}/build/consumer)
expect_output("rows=2 columns=2 cached=true")
plovdex_run(${WORK_DIR}/build/host_consumer)
expect_output("host: a=1;2; folded=true")

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/refused ${consumer_args}
        -DPLOVDEX_WANTED_VERSION=0.2
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "compatible with requested version \"0.2\"")
    message(FATAL_ERROR "asking for plovdex 0.2 should fail on the version (${rc}):\n${out}\n${err}")
endif()

# A graph whose one node fails on a missing file, so that its message comes from the catalogue.
file(WRITE ${WORK_DIR}/graph.json
    "{\"nodes\": [{\"id\": \"read\", \"kind\": \"ReadTable\", \"inputs\": {\"File\": \"missing.csv\"}}]}\n")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=PLOVDEX_LOCALEDIR --unset=LANGUAGE
        ${prefix}/bin/plovdex-run --lang de graph.json
    WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT "${out}${err}" MATCHES "read \\(ReadTable\\)"
   OR NOT "${out}${err}" MATCHES "Die angegebene Datei")
    message(FATAL_ERROR "the installed runner should report the node's failure in German (${rc}):\n${out}\n${err}")
endif()
