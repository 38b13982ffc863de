# The picture codec libraries, as targets to link:
#   codecs::zlib  zlib (zlib.h)
#   codecs::png   libspng, the PNG decoder (spng.h); brings codecs::zlib
#   codecs::jpeg  libjpeg-turbo with the libjpeg 6b API (jpeglib.h)
#   codecs::tiff  libtiff (tiffio.h); the MinGW builds have the codecs none,
#                 PackBits, LZW, CCITT G3/G4, Deflate, JPEG and old-style JPEG;
#                 brings codecs::jpeg and codecs::zlib
#   codecs::gif   giflib (gif_lib.h)
# MinGW builds link the static libraries that tools/build-codecs.sh builds from
# Debian's source packages into THUMBRIX_CODECS_DIR, and put their licences in
# bin/THIRD-PARTY-NOTICES.txt (target thumbrix_codec_notices); the native build links
# Debian's -dev packages; MSVC links those of the vcpkg manifest (vcpkg.json).

set(THUMBRIX_CODEC_LIBRARIES zlib png jpeg tiff gif)
# The libraries behind them, as the notices name them.
set(THUMBRIX_CODEC_LIBRARY_NAMES zlib libspng libjpeg-turbo libtiff giflib)

if(WIN32 AND NOT MSVC)
    set(THUMBRIX_CODECS_DIR ${PROJECT_SOURCE_DIR}/build/codecs/${THUMBRIX_MINGW_TRIPLE}
        CACHE PATH "Codec libraries built by tools/build-codecs.sh for this compiler")
    set(codec_archives zlib z png spng jpeg jpeg tiff tiff gif gif)
    foreach(codec IN LISTS THUMBRIX_CODEC_LIBRARIES)
        list(FIND codec_archives ${codec} index)
        math(EXPR index "${index} + 1")
        list(GET codec_archives ${index} archive)
        set(file ${THUMBRIX_CODECS_DIR}/lib/lib${archive}.a)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "${file} is missing: run tools/build-codecs.sh ${THUMBRIX_MINGW_TRIPLE}")
        endif()
        add_library(codecs::${codec} STATIC IMPORTED)
        set_target_properties(codecs::${codec} PROPERTIES
            IMPORTED_LOCATION ${file}
            INTERFACE_INCLUDE_DIRECTORIES ${THUMBRIX_CODECS_DIR}/include)
    endforeach()
    set_target_properties(codecs::png PROPERTIES
        INTERFACE_COMPILE_DEFINITIONS SPNG_STATIC
        INTERFACE_LINK_LIBRARIES codecs::zlib)
    set_target_properties(codecs::tiff PROPERTIES
        INTERFACE_LINK_LIBRARIES "codecs::jpeg;codecs::zlib")

    # Their licences ship beside the program (thumbrix_codec_notices: bin/THIRD-PARTY-NOTICES.txt).
    if(NOT EXISTS ${THUMBRIX_CODECS_DIR}/THIRD-PARTY-NOTICES.txt)
        message(FATAL_ERROR "${THUMBRIX_CODECS_DIR}/THIRD-PARTY-NOTICES.txt is missing: run tools/build-codecs.sh")
    endif()
    # With document support, the document libraries' follow (Documents.cmake).
    set(notices ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/THIRD-PARTY-NOTICES.txt)
    set(notice_parts ${THUMBRIX_CODECS_DIR}/THIRD-PARTY-NOTICES.txt ${THUMBRIX_DOCUMENT_NOTICES})
    add_custom_command(OUTPUT ${notices}
        COMMAND ${CMAKE_COMMAND} "-DPARTS=${notice_parts}" -DOUTPUT=${notices}
                -P ${PROJECT_SOURCE_DIR}/cmake/JoinFiles.cmake
        DEPENDS ${notice_parts} ${PROJECT_SOURCE_DIR}/cmake/JoinFiles.cmake
        VERBATIM)
    add_custom_target(thumbrix_codec_notices ALL DEPENDS ${notices})
else()
    find_package(ZLIB REQUIRED)
    find_package(JPEG REQUIRED)
    find_package(TIFF REQUIRED)
    find_package(GIF REQUIRED)
    # Debian's libspng-dev has only a pkg-config file; vcpkg's port a CMake package.
    find_package(SPNG CONFIG QUIET)
    if(TARGET spng::spng)
        set(spng_target spng::spng)
    elseif(TARGET spng::spng_static)
        set(spng_target spng::spng_static)
    else()
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
        set(spng_target PkgConfig::SPNG)
    endif()
    set(codec_imports zlib ZLIB::ZLIB png ${spng_target} jpeg JPEG::JPEG tiff TIFF::TIFF gif GIF::GIF)
    foreach(codec IN LISTS THUMBRIX_CODEC_LIBRARIES)
        list(FIND codec_imports ${codec} index)
        math(EXPR index "${index} + 1")
        list(GET codec_imports ${index} import)
        add_library(codecs::${codec} INTERFACE IMPORTED)
        set_target_properties(codecs::${codec} PROPERTIES INTERFACE_LINK_LIBRARIES ${import})
    endforeach()
    set_property(TARGET codecs::png APPEND PROPERTY INTERFACE_LINK_LIBRARIES codecs::zlib)
endif()
