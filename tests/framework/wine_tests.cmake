add_wine_test(win.framework thumbrix_framework_tests.exe --gtest_filter=-CodePage932.*)
add_wine_test(win.framework.cp932 thumbrix_framework_tests.exe --gtest_filter=CodePage932.*
              ENVIRONMENT ${THUMBRIX_CP932_ENVIRONMENT})
