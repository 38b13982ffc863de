add_wine_test(win.codecs thumbrix_codec_tests.exe)
add_wine_test(win.fastpath thumbrix_fastpath_tests.exe)
add_wine_test(win.fastpath.oracle thumbrix_fastpath_oracle_tests.exe)
