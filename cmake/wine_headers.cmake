# The Windows, C runtime and Direct3D 8 headers of libwine-dev, as both
# toolchains of the platform's usual C++ ABI (clang-msvc-i686.cmake with
# clang's GNU-style driver, clang-cl-i686.cmake with its cl-style one) take
# them: the folders, and the definitions they need. Each toolchain writes
# them in its driver's syntax.
set(DX8_WINE_INCLUDE_DIR /usr/include/wine/wine CACHE PATH "libwine-dev's Windows and C runtime headers")
set(DX8_WINE_HEADER_DIRS ${DX8_WINE_INCLUDE_DIR}/windows ${DX8_WINE_INCLUDE_DIR}/msvcrt)

# _CRTIMP empty: the C runtime's declarations are plain, so that what the
# binaries use of it binds to msvc/runtime/ and never to a C
# runtime DLL.
set(DX8_WINE_HEADER_DEFINES _CRTIMP=)
# Wine's winnt.h defines, for i386, inline functions under names that clang
# in this mode treats as its own builtins; renamed, the headers compile with
# the Microsoft extensions on (which __declspec(dllexport) needs).
foreach(builtin
    _InterlockedAnd64 _InterlockedCompareExchangePointer _InterlockedExchangeAdd64
    _InterlockedExchangePointer _InterlockedIncrement64 _InterlockedDecrement64
    _InterlockedOr64 _InterlockedXor64)
  list(APPEND DX8_WINE_HEADER_DEFINES ${builtin}=wine${builtin})
endforeach()

# Resources are preprocessed with the same Windows headers (winver.h), by
# llvm-rc, which takes -I in either toolchain.
set(CMAKE_RC_COMPILER llvm-rc)
set(CMAKE_RC_FLAGS_INIT "")
foreach(folder IN LISTS DX8_WINE_HEADER_DIRS)
  string(APPEND CMAKE_RC_FLAGS_INIT " -I ${folder}")
endforeach()
