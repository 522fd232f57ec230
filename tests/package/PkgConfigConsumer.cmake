# cmake -P script: compiles and runs the two consumer programs against the install tree in
# PREFIX with nothing but what pkg-config says of plovdex and rulehost, as a build system
# without CMake would.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PlovdexScripts.cmake)

set(pkg_config ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig
    ${PKG_CONFIG})
foreach(entry consumer:plovdex host_consumer:rulehost)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 program)
    list(GET entry 1 package)
    plovdex_run(${pkg_config} --cflags ${package})
    separate_arguments(cflags UNIX_COMMAND "${last_output}")
    plovdex_run(${pkg_config} --libs ${package})
    separate_arguments(libs UNIX_COMMAND "${last_output}")
    plovdex_run(${pkg_config} --variable=libdir ${package})
    string(STRIP "${last_output}" libdir)
    separate_arguments(flags UNIX_COMMAND "${CONSUMER_FLAGS}")
    set(source ${SOURCE_DIR}/main.cpp)
    if(program STREQUAL "host_consumer")
        set(source ${SOURCE_DIR}/host_main.cpp)
    endif()
    plovdex_run(${CXX_COMPILER} -std=c++20 ${flags} ${cflags} ${source}
        -o ${WORK_DIR}/${program} ${libs} -Wl,-rpath,${libdir})
    plovdex_run(${WORK_DIR}/${program})
    set(outputs_consumer "rows=2 columns=2 cached=true")
    set(outputs_host_consumer "host: a=1;2; folded=true")
    if(NOT last_output MATCHES "${outputs_${program}}")
        message(FATAL_ERROR "${program} printed: ${last_output}")
    endif()
endforeach()

plovdex_run(${pkg_config} --modversion plovdex)
if(NOT last_output STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "pkg-config says plovdex is ${last_output}")
endif()
