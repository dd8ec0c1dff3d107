# Cross-compiling for 32-bit x86 Windows in the platform's usual C++ ABI with
# the platform's own kind of compiler driver: Debian's clang-cl, which takes
# cl.exe's options, and lld-link, against the headers of libwine-dev
# (cmake/wine_headers.cmake). CMakeLists.txt then takes the same branch as
# for Microsoft's cl.exe, with cl-style flags.
#
# As with cmake/clang-msvc-i686.cmake there is no C++ standard library and no
# C runtime: the binaries link msvc/runtime/ and import
# libraries made from cmake/imports/*.def. See docs/msvc-abi.md.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(DX8_MSVC_TARGET i686-pc-windows-msvc)
find_program(DX8_CLANG_CL NAMES clang-cl clang-cl-14 PATHS /usr/lib/llvm-14/bin REQUIRED)
set(CMAKE_C_COMPILER ${DX8_CLANG_CL})
set(CMAKE_CXX_COMPILER ${DX8_CLANG_CL})
set(CMAKE_C_COMPILER_TARGET ${DX8_MSVC_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${DX8_MSVC_TARGET})
set(CMAKE_LINKER lld-link)
set(CMAKE_AR llvm-lib)
set(CMAKE_MT llvm-mt)
set(CMAKE_DLLTOOL llvm-dlltool)
set(CMAKE_OBJDUMP llvm-objdump)

include(${CMAKE_CURRENT_LIST_DIR}/wine_headers.cmake)
# /imsvc: a system header folder, as cl.exe's INCLUDE folders are.
set(DX8_MSVC_FLAGS "")
foreach(definition IN LISTS DX8_WINE_HEADER_DEFINES)
  string(APPEND DX8_MSVC_FLAGS " /D${definition}")
endforeach()
foreach(folder IN LISTS DX8_WINE_HEADER_DIRS)
  string(APPEND DX8_MSVC_FLAGS " /imsvc ${folder}")
endforeach()
# No default libraries, as with the GNU-style driver: the objects name no C
# runtime library (/Zl) and the linker adds none, so that a consumer's
# program links exactly what it names (the package's runtime and import
# libraries: docs/msvc-abi.md).
string(APPEND DX8_MSVC_FLAGS " /Zl")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "/NODEFAULTLIB /MANIFEST:NO")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/msvc_toolchain_common.cmake)
