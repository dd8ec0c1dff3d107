# Cross-compiling for 32-bit x86 Windows in the platform's usual C++ ABI (the
# one Microsoft's compiler defines): Debian's clang with lld-link, against
# the Windows, C runtime and Direct3D 8 headers of libwine-dev, included from
# where that package installs them.
#
# There is no C++ standard library and no C runtime start-up for this target:
# the few standard headers come from host/platform/msvc/, the few runtime
# functions from msvc/runtime/, and import libraries from small
# .def files (cmake/imports/) made with llvm-dlltool. See docs/msvc-abi.md.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(DX8_MSVC_TARGET i686-pc-windows-msvc)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${DX8_MSVC_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${DX8_MSVC_TARGET})
set(CMAKE_LINKER lld-link)
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(CMAKE_DLLTOOL llvm-dlltool)
set(CMAKE_OBJDUMP llvm-objdump)

include(${CMAKE_CURRENT_LIST_DIR}/wine_headers.cmake)
set(DX8_MSVC_FLAGS "-nostdinc++")
foreach(definition IN LISTS DX8_WINE_HEADER_DEFINES)
  string(APPEND DX8_MSVC_FLAGS " -D${definition}")
endforeach()
foreach(folder IN LISTS DX8_WINE_HEADER_DIRS)
  string(APPEND DX8_MSVC_FLAGS " -isystem ${folder}")
endforeach()
# No default libraries: every binary links exactly what it names.
# (The compile flags reach the link line too; unused there, they are no fault.)
set(DX8_MSVC_LINK_FLAGS "-fuse-ld=lld-link -nostdlib -Wno-unused-command-line-argument")
string(APPEND DX8_MSVC_LINK_FLAGS " -Xlinker /nodefaultlib -Xlinker /manifest:no")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${DX8_MSVC_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${DX8_MSVC_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${DX8_MSVC_LINK_FLAGS}")
include(${CMAKE_CURRENT_LIST_DIR}/msvc_toolchain_common.cmake)
