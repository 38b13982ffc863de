if(THUMBRIX_DOCUMENTS)
    add_wine_test(win.documents thumbrix_document_tests.exe
                  ENVIRONMENT THUMBRIX_TEST_DOCUMENTS=${THUMBRIX_TEST_DOCUMENTS})
endif()
