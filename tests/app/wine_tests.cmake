add_wine_test(win.app.rules thumbrix_app_rules_tests.exe)
add_wine_test(win.app.startup thumbrix_app_tests.exe RESOURCE_LOCK settings_key
              ENVIRONMENT THUMBRIX_TEST_DOCUMENTS=${THUMBRIX_TEST_DOCUMENTS})
