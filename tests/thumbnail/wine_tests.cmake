add_wine_test(win.thumbnail.image thumbrix_thumbnail_tests.exe --gtest_filter=Image.*)
