# Document support (THUMBRIX_DOCUMENTS): the first page of PDF, XPS and SVG
# files drawn with MuPDF, as the target documents::mupdf.
# MuPDF is under the GNU AGPL v3 or later, and so is the program that links
# it: OFF builds without it, and such files then end as any file the picture
# decoders do not read.
# MinGW builds link the static libraries that tools/build-documents.sh builds
# from Debian's source packages into THUMBRIX_DOCUMENTS_DIR (MuPDF, FreeType,
# jbig2dec, OpenJPEG, over the codecs' libjpeg-turbo and zlib), and add their
# licences to bin/THIRD-PARTY-NOTICES.txt; the native build links Debian's
# libmupdf-dev.
# MSVC builds have no MuPDF yet: OFF there unless asked for.
if(MSVC)
    set(documents_default OFF)
else()
    set(documents_default ON)
endif()
option(THUMBRIX_DOCUMENTS "Draw the first page of PDF, XPS and SVG files with MuPDF (AGPL-3.0-or-later)"
       ${documents_default})
if(NOT THUMBRIX_DOCUMENTS)
    return()
endif()
# Every part of the program may ask whether documents are drawn.
add_compile_definitions(THUMBRIX_DOCUMENTS=1)
# The libraries linked for it, as the notices name them.
set(THUMBRIX_DOCUMENT_LIBRARY_NAMES MuPDF FreeType jbig2dec OpenJPEG)

if(WIN32 AND NOT MSVC)
    set(THUMBRIX_DOCUMENTS_DIR ${PROJECT_SOURCE_DIR}/build/documents/${THUMBRIX_MINGW_TRIPLE}
        CACHE PATH "Document libraries built by tools/build-documents.sh for this compiler")
    set(document_libraries)
    foreach(archive mupdf freetype jbig2dec openjpeg)
        set(file ${THUMBRIX_DOCUMENTS_DIR}/lib/lib${archive}.a)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "${file} is missing: run tools/build-documents.sh ${THUMBRIX_MINGW_TRIPLE}")
        endif()
        list(APPEND document_libraries ${file})
    endforeach()
    add_library(documents::mupdf INTERFACE IMPORTED)
    set_target_properties(documents::mupdf PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${THUMBRIX_DOCUMENTS_DIR}/include
        INTERFACE_LINK_LIBRARIES "${document_libraries};codecs::jpeg;codecs::zlib")
    if(NOT EXISTS ${THUMBRIX_DOCUMENTS_DIR}/THIRD-PARTY-NOTICES.txt)
        message(FATAL_ERROR "${THUMBRIX_DOCUMENTS_DIR}/THIRD-PARTY-NOTICES.txt is missing: run tools/build-documents.sh")
    endif()
    # Shipped after the codecs' (see Codecs.cmake).
    set(THUMBRIX_DOCUMENT_NOTICES ${THUMBRIX_DOCUMENTS_DIR}/THIRD-PARTY-NOTICES.txt)
elseif(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(MUPDF_DEPENDENCIES REQUIRED IMPORTED_TARGET freetype2 harfbuzz libopenjp2 gumbo)
    find_library(MUPDF_LIBRARY NAMES libmupdf.a mupdf REQUIRED)
    find_library(MUPDF_THIRD_LIBRARY NAMES libmupdf-third.a mupdf-third REQUIRED)
    find_library(MUJS_LIBRARY NAMES mujs REQUIRED)
    find_library(JBIG2DEC_LIBRARY NAMES jbig2dec REQUIRED)
    add_library(documents::mupdf INTERFACE IMPORTED)
    set_target_properties(documents::mupdf PROPERTIES INTERFACE_LINK_LIBRARIES
        "${MUPDF_LIBRARY};${MUPDF_THIRD_LIBRARY};${MUJS_LIBRARY};PkgConfig::MUPDF_DEPENDENCIES;${JBIG2DEC_LIBRARY};codecs::jpeg;codecs::zlib;m")
else()
    message(FATAL_ERROR "THUMBRIX_DOCUMENTS needs MuPDF: MSVC builds have none yet; configure with -DTHUMBRIX_DOCUMENTS=OFF")
endif()
