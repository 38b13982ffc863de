add_wine_test(win.codecs thumbrix_codec_tests.exe)
