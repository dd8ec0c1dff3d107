# cmake --install: the module, the host library, the headers that a user of
# either compiles against, qorhost, the license and the README, and a CMake
# package (cmake/dx8_materialConfig.cmake.in). cpack: a ZIP of the plugin
# folder alone, as a host unpacks it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DX8_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/dx8_material)
set(DX8_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/dx8_material)

# Installed, a native program or module finds the host library beside it
# or in the library folder.
file(RELATIVE_PATH dx8_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(dx8_material refhost qorhost PROPERTIES
  INSTALL_RPATH "$ORIGIN;$ORIGIN/${dx8_bin_to_lib}")
set_target_properties(dx8_material PROPERTIES EXPORT_NAME module)
target_include_directories(dx8_material INTERFACE $<INSTALL_INTERFACE:${DX8_INSTALL_INCLUDEDIR}>)
target_include_directories(refhost INTERFACE $<INSTALL_INTERFACE:${DX8_INSTALL_INCLUDEDIR}>)
# Installed natively, qorhost finds the module in the library folder. On
# Windows every DLL goes beside the program, where the loader looks.
if(NOT WIN32)
  target_compile_definitions(qorhost_core PRIVATE
    QORHOST_INSTALLED_MODULE_DIR="${dx8_bin_to_lib}")
endif()

# Windows: DLLs and programs in bin (RUNTIME), import libraries in lib
# (ARCHIVE). Natively: shared objects in lib (LIBRARY).
install(TARGETS dx8_material refhost qorhost EXPORT dx8_materialTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# Installed binaries keep their debug information in a file of its own
# beside each (cmake/split_debug_info.cmake), so that what is installed is
# the size of what runs.
foreach(target dx8_material refhost qorhost)
  get_target_property(type ${target} TYPE)
  if(WIN32 OR type STREQUAL "EXECUTABLE")
    set(folder ${CMAKE_INSTALL_BINDIR})
  else()
    set(folder ${CMAKE_INSTALL_LIBDIR})
  endif()
  install(CODE "execute_process(COMMAND \${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY}
    -DOBJDUMP=${CMAKE_OBJDUMP}
    \"-DBINARY=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/$<TARGET_FILE_NAME:${target}>\"
    -P ${CMAKE_SOURCE_DIR}/cmake/split_debug_info.cmake COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
install(DIRECTORY host/ DESTINATION ${DX8_INSTALL_INCLUDEDIR}/host FILES_MATCHING PATTERN "*.h")
# The exported class with its value numbers, and the two entry points a
# host looks up, with the types of their pointers and the module's GUIDs.
install(FILES channel/material_channel.h channel/material_values.h
  DESTINATION ${DX8_INSTALL_INCLUDEDIR}/channel)
install(FILES plugin/entry_points.h plugin/module_guids.h DESTINATION ${DX8_INSTALL_INCLUDEDIR}/plugin)
# A program that makes channels needs a current host: the reference host's
# own headers come along with its library.
install(DIRECTORY refhost/ DESTINATION ${DX8_INSTALL_INCLUDEDIR}/refhost
  FILES_MATCHING PATTERN "*.h")
install(DIRECTORY hostlib/ DESTINATION ${DX8_INSTALL_INCLUDEDIR}/hostlib
  FILES_MATCHING PATTERN "*.h")
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT dx8_materialTargets NAMESPACE dx8_material:: DESTINATION ${DX8_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/dx8_materialConfig.cmake.in
  ${CMAKE_BINARY_DIR}/dx8_materialConfig.cmake INSTALL_DESTINATION ${DX8_INSTALL_CMAKEDIR})
# SameMajorVersion; the file also refuses a consumer of another pointer
# width, so the native package is never taken for the 32-bit Windows one.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/dx8_materialConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/dx8_materialConfig.cmake
  ${CMAKE_BINARY_DIR}/dx8_materialConfigVersion.cmake DESTINATION ${DX8_INSTALL_CMAKEDIR})

# ---- The plugin folder (cpack) ----
# What a host unpacks into its plugin folder: the module with the host
# library it imports, qorhost to try it with, the license and the README, all
# in one folder, where the Windows loader and qorhost find each other. Not
# part of cmake --install, which lays out the tree above.
install(TARGETS dx8_material refhost qorhost
  RUNTIME DESTINATION . COMPONENT plugin EXCLUDE_FROM_ALL
  LIBRARY DESTINATION . COMPONENT plugin EXCLUDE_FROM_ALL)
install(FILES LICENSE README.md DESTINATION . COMPONENT plugin EXCLUDE_FROM_ALL)

if(WIN32)
  # The GNU Windows build's DLL runs the suites under Wine; a host built the
  # platform's usual way cannot load it (the MSVC-ABI build makes that one),
  # so its ZIP's name says so.
  set(dx8_package_system win32-gnu-testbuild)
else()
  set(dx8_package_system ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  string(TOLOWER ${dx8_package_system} dx8_package_system)
endif()
include(${CMAKE_SOURCE_DIR}/cmake/plugin_zip.cmake)
dx8_plugin_zip(${dx8_package_system} ON)
