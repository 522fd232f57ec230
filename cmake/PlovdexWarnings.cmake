# Warnings for every target, errors with PLOVDEX_WERROR (our presets and CI); each target opts in
# through plovdex_target_defaults.
add_library(plovdex_build_flags INTERFACE)
target_compile_options(plovdex_build_flags INTERFACE -Wall -Wextra)
if(PLOVDEX_WERROR)
    target_compile_options(plovdex_build_flags INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O3 reports overlapping copies inside std::string's own operator+ and insert
    # (GCC bugs 105329 and 105651), in code with no overlap at all; clang builds keep the check.
    target_compile_options(plovdex_build_flags INTERFACE -Wno-restrict)
endif()
if(PLOVDEX_SANITIZE)
    target_compile_options(plovdex_build_flags INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(plovdex_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(PLOVDEX_THREAD_SANITIZE)
    if(PLOVDEX_SANITIZE)
        message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer do not go together")
    endif()
    target_compile_options(plovdex_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(plovdex_build_flags INTERFACE -fsanitize=thread)
endif()
if(PLOVDEX_FUZZ)
    # Coverage feedback for the fuzzers from every library they reach.
    target_compile_options(plovdex_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

function(plovdex_target_defaults target)
    target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:plovdex_build_flags>)
endfunction()
