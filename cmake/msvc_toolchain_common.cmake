# What both MSVC-ABI toolchain files (the GNU-style driver and clang-cl)
# set alike: no default libraries, compiler checks without a C runtime, and
# programs from the build machine but libraries and headers from the target's.

# The toolchain's compile flags (DX8_MSVC_FLAGS: the Windows headers' folders
# and definitions) are the first value of CMAKE_<LANG>_FLAGS. A user's
# -DCMAKE_<LANG>_FLAGS=... takes the place of that first value, so the
# toolchain's flags are put back in front of it: the user's are added to
# them, never in place of them.
# (Compared without the spaces around them, which the cache does not keep.)
string(STRIP "${DX8_MSVC_FLAGS}" dx8_msvc_flags)
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_INIT "${dx8_msvc_flags}")
  if(DEFINED CACHE{CMAKE_${lang}_FLAGS})
    string(FIND "$CACHE{CMAKE_${lang}_FLAGS}" "${dx8_msvc_flags}" at)
    if(at EQUAL -1)
      set(CMAKE_${lang}_FLAGS "${dx8_msvc_flags} $CACHE{CMAKE_${lang}_FLAGS}")
    endif()
  endif()
endforeach()
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "No default libraries")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "No default libraries")
# Without a C runtime a test program cannot link: the compiler checks build a
# static library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
