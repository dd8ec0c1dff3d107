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
target_include_directories(dx8_material INTERFACE $<INSTALL_INTERFACE:${DX8_INSTALL_INCLUDEDIR}>)

# The DLL in bin, its import library in lib.
install(TARGETS dx8_material EXPORT dx8_materialTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The module's symbols beside it: a debugger, or whoever reads a crash dump
# of the host, finds the .pdb there by the file name that the module's debug
# directory gives. Only the build types with debug information have one.
set(dx8_module_pdb $<$<CONFIG:Debug,RelWithDebInfo>:$<TARGET_PDB_FILE:dx8_material>>)
install(FILES ${dx8_module_pdb} DESTINATION ${CMAKE_INSTALL_BINDIR})
# host/ but the runtime's sources: its platform layer holds the standard-header shim
# (host/platform/msvc/, files without an extension) that a consumer without
# a C++ standard library needs, as this build does.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/host/ DESTINATION ${DX8_INSTALL_INCLUDEDIR}/host
  PATTERN runtime EXCLUDE)
# The exported class with its value numbers, and the two entry points a
# host looks up, with the types of their pointers and the module's GUIDs.
install(FILES ${CMAKE_SOURCE_DIR}/channel/material_channel.h
  ${CMAKE_SOURCE_DIR}/channel/material_values.h DESTINATION ${DX8_INSTALL_INCLUDEDIR}/channel)
install(FILES ${CMAKE_SOURCE_DIR}/plugin/entry_points.h ${CMAKE_SOURCE_DIR}/plugin/module_guids.h
  DESTINATION ${DX8_INSTALL_INCLUDEDIR}/plugin)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT dx8_materialTargets NAMESPACE dx8_material:: DESTINATION ${DX8_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/dx8_material_msvcConfig.cmake.in
  ${CMAKE_BINARY_DIR}/dx8_materialConfig.cmake INSTALL_DESTINATION ${DX8_INSTALL_CMAKEDIR}
  PATH_VARS DX8_INSTALL_INCLUDEDIR)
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
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION . COMPONENT plugin EXCLUDE_FROM_ALL)

include(${CMAKE_SOURCE_DIR}/cmake/plugin_zip.cmake)
# lld-link writes the debug information into the .pdb beside the DLL, which
# goes into the plugin folder with it; the DLL has nothing to strip. "-msvc" tells
# the ZIP from the GNU Windows build's of the same version.
dx8_plugin_zip(win32-msvc OFF)
