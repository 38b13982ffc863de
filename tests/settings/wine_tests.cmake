add_wine_test(win.settings.store thumbrix_settings_tests.exe --gtest_filter=SettingsStore.*
              RESOURCE_LOCK settings_key)
add_wine_test(win.settings.template thumbrix_settings_tests.exe --gtest_filter=DialogTemplateInExe.*)
add_wine_test(win.settings.dialog thumbrix_settings_tests.exe --gtest_filter=SettingsDialog.*
              RESOURCE_LOCK settings_key)
# Wine takes the user's language from the locale it is started in.
add_wine_test(win.settings.dialog.de thumbrix_settings_tests.exe
              --gtest_filter=SettingsDialogOnGermanWindows.*
              ENVIRONMENT LC_ALL=de_DE.UTF-8 RESOURCE_LOCK settings_key)
