# The stand-in port component is registered in the prefix while these run.
add_wine_test(win.registration thumbrix_registration_tests.exe --gtest_filter=-CodePage932.*
    RESOURCE_LOCK korvport_standin)

# Wine takes the ANSI code page from LC_ALL, but names files on disk in the
# character set of the Unix locale, which must exist for that: without it
# no double-byte file name can be made. LOCPATH points at our own copy.
set(THUMBRIX_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
add_custom_command(OUTPUT ${THUMBRIX_LOCALE_DIR}/ja_JP.UTF-8/LC_CTYPE
    COMMAND ${CMAKE_COMMAND} -E make_directory ${THUMBRIX_LOCALE_DIR}
    COMMAND localedef -i ja_JP -f UTF-8 ${THUMBRIX_LOCALE_DIR}/ja_JP.UTF-8
    VERBATIM)
add_custom_target(thumbrix_locale_ja ALL DEPENDS ${THUMBRIX_LOCALE_DIR}/ja_JP.UTF-8/LC_CTYPE)
add_wine_test(win.registration.cp932 thumbrix_registration_tests.exe --gtest_filter=CodePage932.*
    ENVIRONMENT LC_ALL=ja_JP.UTF-8 LOCPATH=${THUMBRIX_LOCALE_DIR}
    RESOURCE_LOCK korvport_standin)
