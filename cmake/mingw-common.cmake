# Shared by both MinGW toolchain files; THUMBRIX_MINGW_TRIPLE names the target.
# The posix thread model gives std::mutex to the test framework; -static keeps
# winpthread inside the executable.
find_program(CMAKE_C_COMPILER NAMES ${THUMBRIX_MINGW_TRIPLE}-gcc-posix ${THUMBRIX_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${THUMBRIX_MINGW_TRIPLE}-g++-posix ${THUMBRIX_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${THUMBRIX_MINGW_TRIPLE}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${THUMBRIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Static run-time: the program must start on a bare Windows with no MinGW DLLs.
# No link time in the header: a program built twice from one commit is the
# same file.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
