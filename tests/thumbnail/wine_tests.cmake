add_wine_test(win.thumbnail.rules thumbrix_thumbnail_rules_tests.exe)
# The real program with settings in the registry.
add_wine_test(win.thumbnail.job thumbrix_thumbnail_tests.exe --gtest_filter=Job*.*
              RESOURCE_LOCK settings_key)
add_wine_test(win.thumbnail.bad_input thumbrix_thumbnail_tests.exe --gtest_filter=BadInput.*
              RESOURCE_LOCK settings_key)
# Metafiles and icons: made by the platform's recorders, played by the program.
add_wine_test(win.thumbnail.metafiles thumbrix_thumbnail_tests.exe --gtest_filter=MetafileJob.*
              RESOURCE_LOCK settings_key)
add_wine_test(win.thumbnail.cp932 thumbrix_thumbnail_tests.exe --gtest_filter=CodePage932.*
              ENVIRONMENT ${THUMBRIX_CP932_ENVIRONMENT} RESOURCE_LOCK settings_key)
# The row sources on a file renamed and replaced after admission.
if(THUMBRIX_DOCUMENTS)
    add_wine_test(win.thumbnail.page thumbrix_thumbnail_tests.exe --gtest_filter=PageDrawing.*
                  ENVIRONMENT THUMBRIX_TEST_DOCUMENTS=${THUMBRIX_TEST_DOCUMENTS})
else()
    add_wine_test(win.thumbnail.page thumbrix_thumbnail_tests.exe --gtest_filter=PageDrawing.*)
endif()
if(THUMBRIX_DOCUMENTS)
    add_wine_test(win.thumbnail.documents thumbrix_thumbnail_tests.exe --gtest_filter=DocumentJob.*
                  ENVIRONMENT THUMBRIX_TEST_DOCUMENTS=${THUMBRIX_TEST_DOCUMENTS} RESOURCE_LOCK settings_key)
endif()
