add_wine_test(win.registration.rules thumbrix_registration_rules_tests.exe)
# The stand-in port component is registered in the prefix while these run.
add_wine_test(win.registration thumbrix_registration_tests.exe --gtest_filter=-CodePage932.*
    RESOURCE_LOCK korvport_standin)

add_wine_test(win.registration.cp932 thumbrix_registration_tests.exe --gtest_filter=CodePage932.*
    ENVIRONMENT ${THUMBRIX_CP932_ENVIRONMENT}
    RESOURCE_LOCK korvport_standin)
