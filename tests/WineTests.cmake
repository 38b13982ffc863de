# Registers the Windows builds' tests with this (native) CTest run: each test
# once for the 64-bit build (win.*) and once for the 32-bit build (win32.*),
# the one the printer host loads. Each width runs under its own Wine in a
# prefix made fresh for the run (fixtures wine and wine32); windows need
# DISPLAY, which tools/test.sh gives them (Xvfb).

set(THUMBRIX_WIN32_BUILD_DIR "" CACHE PATH "Build folder of the 32-bit Windows build")
set(THUMBRIX_WINE32 "" CACHE FILEPATH "Loader of the 32-bit Wine (tools/wine32.sh)")
set(THUMBRIX_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/wine-run.sh)
set(THUMBRIX_WINE_PREFIX_TOOL ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh)

# One entry per width: test name prefix, fixture, programs folder, prefix, loader.
set(THUMBRIX_WINE_WIDTHS win)
set(THUMBRIX_WINE_win_FIXTURE wine)
set(THUMBRIX_WINE_win_BIN ${THUMBRIX_WINDOWS_BUILD_DIR}/bin)
set(THUMBRIX_WINE_win_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(THUMBRIX_WINE_win_LOADER /usr/lib/wine/wine64)
if(THUMBRIX_WIN32_BUILD_DIR AND THUMBRIX_WINE32)
    list(APPEND THUMBRIX_WINE_WIDTHS win32)
    set(THUMBRIX_WINE_win32_FIXTURE wine32)
    set(THUMBRIX_WINE_win32_BIN ${THUMBRIX_WIN32_BUILD_DIR}/bin)
    set(THUMBRIX_WINE_win32_PREFIX ${CMAKE_BINARY_DIR}/wineprefix32)
    set(THUMBRIX_WINE_win32_LOADER ${THUMBRIX_WINE32})
endif()

foreach(width ${THUMBRIX_WINE_WIDTHS})
    set(fixture ${THUMBRIX_WINE_${width}_FIXTURE})
    set(prefix ${THUMBRIX_WINE_${width}_PREFIX})
    add_test(NAME ${fixture}.prefix COMMAND ${THUMBRIX_WINE_PREFIX_TOOL} create ${prefix})
    add_test(NAME ${fixture}.stop COMMAND ${THUMBRIX_WINE_PREFIX_TOOL} stop ${prefix})
    set_tests_properties(${fixture}.prefix PROPERTIES FIXTURES_SETUP ${fixture})
    set_tests_properties(${fixture}.stop PROPERTIES FIXTURES_CLEANUP ${fixture})
    set_tests_properties(${fixture}.prefix ${fixture}.stop PROPERTIES
        ENVIRONMENT "THUMBRIX_WINE=${THUMBRIX_WINE_${width}_LOADER}")
endforeach()

# add_wine_test(win.<name> exe [args...] [ENVIRONMENT var=value...] [RESOURCE_LOCK lock...])
# registers win.<name> and win32.<name>. A lock guards what a prefix holds
# (registry keys, registered servers), so each width has its own.
function(add_wine_test name exe)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ENVIRONMENT;RESOURCE_LOCK")
    string(REGEX REPLACE "^win\\." "" stem ${name})
    foreach(width ${THUMBRIX_WINE_WIDTHS})
        set(test ${width}.${stem})
        add_test(NAME ${test} COMMAND ${THUMBRIX_WINE_RUN} ${THUMBRIX_WINE_${width}_BIN}/${exe}
                                      ${arg_UNPARSED_ARGUMENTS})
        set_tests_properties(${test} PROPERTIES
            FIXTURES_REQUIRED ${THUMBRIX_WINE_${width}_FIXTURE}
            TIMEOUT 600
            ENVIRONMENT "WINEPREFIX=${THUMBRIX_WINE_${width}_PREFIX};THUMBRIX_WINE=${THUMBRIX_WINE_${width}_LOADER}")
        if(arg_ENVIRONMENT)
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
        endif()
        if(arg_RESOURCE_LOCK)
            list(TRANSFORM arg_RESOURCE_LOCK PREPEND ${width}. OUTPUT_VARIABLE locks)
            set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}")
        endif()
    endforeach()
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

foreach(area codecs picture documents windows app thumbnail registration settings)
    include(${CMAKE_CURRENT_SOURCE_DIR}/${area}/wine_tests.cmake)
endforeach()

# Both Windows builds must give a program that starts on a bare Windows.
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
                     ${build_dir}/bin/Thumbrix.exe ${pe_format} ${THUMBRIX_DELAY_LOADED_DLLS})
    # The libraries' licences ship with it.
    add_test(NAME build.${arch}.notices
             COMMAND ${PROJECT_SOURCE_DIR}/tools/check-notices.sh ${build_dir}/bin/THIRD-PARTY-NOTICES.txt
                     ${THUMBRIX_CODEC_LIBRARY_NAMES} ${THUMBRIX_DOCUMENT_LIBRARY_NAMES})
endforeach()
