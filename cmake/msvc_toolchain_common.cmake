# What both MSVC-ABI toolchain files (the GNU-style driver and clang-cl)
# set alike: no default libraries, compiler checks without a C runtime, and
# programs from the build machine but libraries and headers from the target's.
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "No default libraries")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "No default libraries")
# Without a C runtime a test program cannot link: the compiler checks build a
# static library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
