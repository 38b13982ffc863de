add_wine_test(win.picture thumbrix_picture_tests.exe)
add_wine_test(win.picture.platform thumbrix_platform_picture_tests.exe)
