add_wine_test(win.windows.rules thumbrix_windows_rules_tests.exe)
add_wine_test(win.windows thumbrix_windows_tests.exe --gtest_filter=-CodePage932.*)
add_wine_test(win.windows.cp932 thumbrix_windows_tests.exe --gtest_filter=CodePage932.*
              ENVIRONMENT ${THUMBRIX_CP932_ENVIRONMENT})
