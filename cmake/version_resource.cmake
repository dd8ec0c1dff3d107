# dx8_add_version_resource(TARGET DESCRIPTION)
#
# Gives a Windows DLL or program a VERSIONINFO resource with the project's
# version (project(... VERSION)), made from cmake/version.rc.in and compiled
# by the toolchain's resource compiler: mingw's windres, or llvm-rc in an
# MSVC-ABI build. The caller's toolchain must have enabled the RC language
# (the top-level CMakeLists.txt does so for every Windows build).
set(DX8_VERSION_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version.rc.in)

function(dx8_add_version_resource target description)
  get_target_property(type ${target} TYPE)
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  get_target_property(prefix ${target} PREFIX)
  if(type STREQUAL "EXECUTABLE")
    set(DX8_RC_FILE_TYPE 1)  # VFT_APP
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
    set(prefix "")
  else()
    set(DX8_RC_FILE_TYPE 2)  # VFT_DLL
    set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
    if(prefix STREQUAL "prefix-NOTFOUND")
      set(prefix ${CMAKE_SHARED_LIBRARY_PREFIX})
    endif()
  endif()
  set(DX8_RC_FILE_NAME "${prefix}${output_name}${suffix}")
  set(DX8_RC_INTERNAL_NAME "${output_name}")
  set(DX8_RC_DESCRIPTION "${description}")
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${DX8_VERSION_RC_TEMPLATE} ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
