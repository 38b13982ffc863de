add_wine_test(win.picture.rules thumbrix_picture_rules_tests.exe)
add_wine_test(win.picture.platform thumbrix_platform_picture_tests.exe)
