# cmake -DPARTS=a;b;... -DOUTPUT=file -P JoinFiles.cmake: the parts one after
# another, a blank line between them.
set(text "")
foreach(part IN LISTS PARTS)
    file(READ ${part} content)
    if(text)
        string(APPEND text "\n")
    endif()
    string(APPEND text "${content}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
