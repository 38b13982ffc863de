add_wine_test(win.framework thumbrix_framework_tests.exe --gtest_filter=-CodePage932.*)
# Wine takes the ANSI code page from the locale it is started in.
add_wine_test(win.framework.cp932 thumbrix_framework_tests.exe --gtest_filter=CodePage932.*
              ENVIRONMENT LC_ALL=ja_JP.UTF-8)
