add_wine_test(win.settings.store thumbrix_settings_tests.exe --gtest_filter=SettingsStore.*
              RESOURCE_LOCK settings_key)
add_wine_test(win.settings.template thumbrix_settings_tests.exe --gtest_filter=DialogTemplateInExe.*)
add_wine_test(win.settings.dialog thumbrix_settings_tests.exe --gtest_filter=SettingsDialog.*
              RESOURCE_LOCK settings_key)
# Wine takes the user's language from the locale it is started in.
add_wine_test(win.settings.dialog.de thumbrix_settings_tests.exe
              --gtest_filter=SettingsDialogOnGermanWindows.*
              ENVIRONMENT LC_ALL=de_DE.UTF-8 RESOURCE_LOCK settings_key)
# The dialog at 96 and at 192 DPI. Wine gives every process of a prefix the
# DPI of its LogPixels setting, so this test has a prefix of its own.
foreach(width ${THUMBRIX_WINE_WIDTHS})
    add_test(NAME ${width}.settings.dpi
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/dialog-dpi.sh
                     ${THUMBRIX_WINE_${width}_BIN}/thumbrix_settings_tests.exe ${CMAKE_BINARY_DIR}/dpi-prefix-${width})
    set_tests_properties(${width}.settings.dpi PROPERTIES
        TIMEOUT 600 ENVIRONMENT "THUMBRIX_WINE=${THUMBRIX_WINE_${width}_LOADER}")
endforeach()
