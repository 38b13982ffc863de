# thumbrix_delay_load(<target> <dll>...)
# The executable <target> loads each system DLL (user32, gdiplus, ...) at its
# first call into it instead of at start-up, so a run loads only what it uses.
# MSVC: /DELAYLOAD and delayimp. MinGW: ld has no /DELAYLOAD, so import
# libraries with delay-load thunks (tools/delay-import-lib.sh) under the
# system ones' names, libuser32.a, ..., lie in a folder searched first when
# <target> links: every -luser32 on its link line, whichever library asks
# for it, takes the thunks.

# What the program loads on demand: the user interface, OLE and GDI+.
set(THUMBRIX_DELAY_LOADED_DLLS user32 gdi32 comctl32 ole32 oleaut32 shlwapi gdiplus)

function(thumbrix_delay_load target)
    if(MSVC)
        foreach(dll IN LISTS ARGN)
            target_link_options(${target} PRIVATE /DELAYLOAD:${dll}.dll)
        endforeach()
        target_link_libraries(${target} PRIVATE ${ARGN} delayimp)
        return()
    endif()
    set(folder ${CMAKE_BINARY_DIR}/delayload)
    foreach(dll IN LISTS ARGN)
        set(library ${folder}/lib${dll}.a)
        if(NOT TARGET thumbrix_delayload_${dll})
            add_custom_command(OUTPUT ${library}
                COMMAND ${PROJECT_SOURCE_DIR}/tools/delay-import-lib.sh ${THUMBRIX_MINGW_TRIPLE} ${dll} ${library}
                DEPENDS ${PROJECT_SOURCE_DIR}/tools/delay-import-lib.sh
                VERBATIM)
            add_custom_target(thumbrix_delayload_${dll} DEPENDS ${library})
        endif()
        add_dependencies(${target} thumbrix_delayload_${dll})
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${library})
    endforeach()
    # Named relative to the build folder, where the linker runs: ld orders the
    # import tables' pieces by the path of the library they come from, so an
    # absolute path would make the program's bytes depend on where it is built
    # (before or after the system's /usr/... import libraries).
    file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${folder})
    target_link_options(${target} BEFORE PRIVATE -L${relative})
    target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
