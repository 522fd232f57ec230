# cmake -P script: builds and runs two programs against the install tree in PREFIX with
# find_package(plovdex), one embedding the plug-in's records and one only the host, and checks
# that a version of another minor release is refused.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${PREFIX})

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
