# Registers the 64-bit Windows build's tests with this (native) CTest run.
# They run under Wine in a prefix made fresh for the run by the wine.prefix
# fixture; windows need DISPLAY, which tools/test.sh gives them (Xvfb).

set(THUMBRIX_WINDOWS_BIN ${THUMBRIX_WINDOWS_BUILD_DIR}/bin)
set(THUMBRIX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(THUMBRIX_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/wine-run.sh)

add_test(NAME wine.prefix COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh create ${THUMBRIX_WINEPREFIX})
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine)
add_test(NAME wine.stop COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh stop ${THUMBRIX_WINEPREFIX})
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

# add_wine_test(name exe [args...] [ENVIRONMENT var=value...] [RESOURCE_LOCK lock...])
function(add_wine_test name exe)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ENVIRONMENT;RESOURCE_LOCK")
    add_test(NAME ${name} COMMAND ${THUMBRIX_WINE_RUN} ${THUMBRIX_WINDOWS_BIN}/${exe} ${arg_UNPARSED_ARGUMENTS})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine
        TIMEOUT 600
        ENVIRONMENT "WINEPREFIX=${THUMBRIX_WINEPREFIX}")
    if(arg_ENVIRONMENT)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
    endif()
    if(arg_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
    endif()
endfunction()

# Runs under the Japanese ANSI code page 932 take this ENVIRONMENT. Wine takes
# the ANSI code page from LC_ALL, but names files on disk in the character set
# of the Unix locale, which must exist for that: without it no double-byte
# file name can be made. LOCPATH points at our own copy of the locale.
set(THUMBRIX_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
add_custom_command(OUTPUT ${THUMBRIX_LOCALE_DIR}/ja_JP.UTF-8/LC_CTYPE
    COMMAND ${CMAKE_COMMAND} -E make_directory ${THUMBRIX_LOCALE_DIR}
    COMMAND localedef -i ja_JP -f UTF-8 ${THUMBRIX_LOCALE_DIR}/ja_JP.UTF-8
    VERBATIM)
add_custom_target(thumbrix_locale_ja ALL DEPENDS ${THUMBRIX_LOCALE_DIR}/ja_JP.UTF-8/LC_CTYPE)
set(THUMBRIX_CP932_ENVIRONMENT LC_ALL=ja_JP.UTF-8 LOCPATH=${THUMBRIX_LOCALE_DIR})

add_wine_test(win.logic thumbrix_logic_tests.exe)
foreach(area codecs fastpath windows app thumbnail registration settings)
    include(${CMAKE_CURRENT_SOURCE_DIR}/${area}/wine_tests.cmake)
endforeach()

set(THUMBRIX_WIN32_BUILD_DIR "" CACHE PATH "Build folder of the 32-bit Windows build")
# Both Windows builds must give a program that starts on a bare Windows; only
# the 64-bit one can run here.
foreach(arch x86_64 i686)
    if(arch STREQUAL "x86_64")
        set(build_dir ${THUMBRIX_WINDOWS_BUILD_DIR})
        set(pe_format pei-x86-64)
    else()
        set(build_dir ${THUMBRIX_WIN32_BUILD_DIR})
        set(pe_format pei-i386)
    endif()
    add_test(NAME build.${arch}.executable
             COMMAND ${PROJECT_SOURCE_DIR}/tools/check-executable.sh ${arch}-w64-mingw32-objdump
                     ${build_dir}/bin/Thumbrix.exe ${pe_format})
endforeach()
