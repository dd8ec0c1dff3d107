# Cross-compiling for 32-bit x86 Windows with Debian's mingw-w64 toolchain.
#
# The posix thread model is chosen by name: its libstdc++ has std::mutex and
# std::thread, which GoogleTest needs. Its threading library, like libgcc and
# libstdc++, is linked statically (cmake/platform.cmake), so the binaries
# import only Windows system DLLs and each other.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(DX8_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${DX8_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DX8_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DX8_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${DX8_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${DX8_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
