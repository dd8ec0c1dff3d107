# cmake --install and cpack for the MSVC-ABI build (msvc/): what a host
# developer of the platform's usual C++ ABI takes. The module and its import
# library, for a module that links the exported class; the headers it is
# compiled against; the license and the README; and a CMake package
# (cmake/dx8_material_msvcConfig.cmake.in). cpack: a ZIP of the plugin
# folder as a host unpacks it.
#
# abihost.dll, the check program and the derived module are not installed:
# abihost stands in for the host's own library, which the host ships, and
# the other two exist to check the module.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DX8_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/dx8_material)
set(DX8_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/dx8_material)

set_target_properties(dx8_material PROPERTIES EXPORT_NAME module)
# <dx8_material/channel/material_channel.h> from include/; the headers
# themselves include one another as "host/NAME.h", from include/dx8_material.
target_include_directories(dx8_material INTERFACE $<INSTALL_INTERFACE:${DX8_INSTALL_INCLUDEDIR}>
                                                  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# The DLL in bin, its import library in lib.
install(TARGETS dx8_material EXPORT dx8_materialTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The module's symbols beside it: a debugger, or whoever reads a crash dump
# of the host, finds the .pdb there by the file name that the module's debug
# directory gives. Only the build types with debug information have one.
set(dx8_module_pdb $<$<CONFIG:Debug,RelWithDebInfo>:$<TARGET_PDB_FILE:dx8_material>>)
install(FILES ${dx8_module_pdb} DESTINATION ${CMAKE_INSTALL_BINDIR})
# host/, the interface headers: its platform layer holds the standard-header
# shim (host/platform/msvc/, files without an extension) that a consumer
# without a C++ standard library needs, as this build does.
# A build against a host library's own headers (DX8_HOST_INCLUDE_DIR) installs
# none of host/'s interface headers, which are the stand-in's: the package then
# asks its consumer for the host's headers, the ones the module was built
# against, so that both see one Qor_Channel.
if(DX8_HOST_INCLUDE_DIR)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/host/platform/ DESTINATION ${DX8_INSTALL_INCLUDEDIR}/host/platform)
  set(DX8_HOST_HEADERS_OF_THE_HOST ON)
else()
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/host/ DESTINATION ${DX8_INSTALL_INCLUDEDIR}/host)
  set(DX8_HOST_HEADERS_OF_THE_HOST OFF)
endif()
# The host headers the installed headers include, which the host's folder must hold.
set(DX8_HOST_HEADERS_INCLUDED "")
foreach(header channel/material_channel.h channel/material_values.h plugin/entry_points.h
               plugin/module_guids.h)
  file(STRINGS ${CMAKE_SOURCE_DIR}/${header} includes REGEX "^#include \"host/[a-z0-9_]+\\.h\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"(host/[a-z0-9_]+\\.h)\".*" "\\1" included "${line}")
    list(APPEND DX8_HOST_HEADERS_INCLUDED ${included})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES DX8_HOST_HEADERS_INCLUDED)
# The exported class with its value numbers, and the two entry points a
# host looks up, with the types of their pointers and the module's GUIDs.
install(FILES ${CMAKE_SOURCE_DIR}/channel/material_channel.h
  ${CMAKE_SOURCE_DIR}/channel/material_values.h DESTINATION ${DX8_INSTALL_INCLUDEDIR}/channel)
install(FILES ${CMAKE_SOURCE_DIR}/plugin/entry_points.h ${CMAKE_SOURCE_DIR}/plugin/module_guids.h
  DESTINATION ${DX8_INSTALL_INCLUDEDIR}/plugin)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What a program or DLL built the way the module is (no C runtime, no
# default libraries: cmake/clang-msvc-i686.cmake) needs to link, in
# lib/dx8_material/: the runtime, with a program's entry point (it calls
# msvc_runtime::ProgramMain, declared in program.h) and a DLL's, the stack
# cookie, the allocator and the memory functions; and the import libraries of
# the system DLLs this build uses, with the .def files they are made from,
# for a consumer that imports more to extend with llvm-dlltool.
set(DX8_INSTALL_SUPPORTDIR ${CMAKE_INSTALL_LIBDIR}/dx8_material)
install(FILES $<TARGET_FILE:msvc_runtime> DESTINATION ${DX8_INSTALL_SUPPORTDIR})
foreach(dll kernel32 user32 d3d8)
  install(FILES ${dx8_import_dir}/${dll}.lib ${CMAKE_SOURCE_DIR}/cmake/imports/${dll}.def
    DESTINATION ${DX8_INSTALL_SUPPORTDIR})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/msvc/runtime/program.h
  DESTINATION ${DX8_INSTALL_INCLUDEDIR}/msvc/runtime)

set(DX8_RUNTIME_FILE_NAME ${CMAKE_STATIC_LIBRARY_PREFIX}msvc_runtime${CMAKE_STATIC_LIBRARY_SUFFIX})
install(EXPORT dx8_materialTargets NAMESPACE dx8_material:: DESTINATION ${DX8_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/dx8_material_msvcConfig.cmake.in
  ${CMAKE_BINARY_DIR}/dx8_materialConfig.cmake INSTALL_DESTINATION ${DX8_INSTALL_CMAKEDIR}
  PATH_VARS DX8_INSTALL_INCLUDEDIR DX8_INSTALL_SUPPORTDIR)
# SameMajorVersion, and only for a consumer of the same pointer width.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/dx8_materialConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/dx8_materialConfig.cmake
  ${CMAKE_BINARY_DIR}/dx8_materialConfigVersion.cmake DESTINATION ${DX8_INSTALL_CMAKEDIR})

# ---- The plugin folder (cpack) ----
# The module, the license and the README in one folder. The module imports
# the host library, which is the host's own and already beside the host's
# program, so abihost.dll is not in it.
install(TARGETS dx8_material
  RUNTIME DESTINATION . COMPONENT plugin EXCLUDE_FROM_ALL)
install(FILES ${dx8_module_pdb} DESTINATION . COMPONENT plugin EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT plugin EXCLUDE_FROM_ALL)
# A README of its own for whoever installs the module, not the project's.
install(FILES ${CMAKE_SOURCE_DIR}/docs/package/plugin-README.md RENAME README.md
  DESTINATION . COMPONENT plugin EXCLUDE_FROM_ALL)

include(${CMAKE_SOURCE_DIR}/cmake/plugin_zip.cmake)
# lld-link writes the debug information into the .pdb beside the DLL, which
# goes into the plugin folder with it; the DLL has nothing to strip. "-msvc" tells
# the ZIP from the GNU Windows build's of the same version.
dx8_plugin_zip(win32-msvc OFF)

# ---- The SDK for host developers (cmake/sdk_zip.cmake) ----
# The target sdk_zip writes package/dx8_material-VERSION-win32-msvc-sdk.zip:
# the whole install, the SDK's README (docs/package/sdk-README.md), the
# license and SHA256SUMS.
set(DX8_SDK_ZIP_NAME ${DX8_PLUGIN_ZIP_NAME}-sdk)
set(DX8_SDK_ZIP_COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DNAME=${DX8_SDK_ZIP_NAME}
    -DREADME=${CMAKE_SOURCE_DIR}/docs/package/sdk-README.md -DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE)
add_custom_target(sdk_zip
  COMMAND ${DX8_SDK_ZIP_COMMAND} -DOUTPUT_DIR=${CMAKE_BINARY_DIR}/package
          -P ${CMAKE_SOURCE_DIR}/cmake/sdk_zip.cmake
  VERBATIM)
add_dependencies(sdk_zip dx8_material msvc_runtime kernel32_import_library user32_import_library
                 d3d8_import_library)
if(TARGET abi_check)
  add_dependencies(sdk_zip abi_check)
endif()
