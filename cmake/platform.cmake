# What differs between the native and the Windows build, in one place.
if(WIN32)
  # GUID_NULL lives in the platform's uuid library.
  target_link_libraries(refhost PUBLIC uuid)
  target_link_libraries(dx8_material PRIVATE uuid)
  # The host library creates a real Direct3D 8 device when a host asks for one,
  # and puts a recorder in front of it.
  target_sources(refhost PRIVATE
    refhost/windows_device.cpp
    refhost/windows_recording_device.cpp)
  # Public: its headers hand Direct3D 8 interfaces and their IIDs to its users.
  target_link_libraries(refhost PUBLIC d3d8 dxguid)

  # The toolchain's runtimes (libgcc, libstdc++, winpthreads) go into every
  # binary, so that the module imports nothing but Windows system DLLs and the
  # host library, and nothing of the toolchain has to be shipped beside it.
  # -static makes the linker take the static form of every toolchain library;
  # the system DLLs are still imported through their import libraries.
  set(DX8_STATIC_RUNTIME -static)
  target_link_options(refhost PRIVATE ${DX8_STATIC_RUNTIME})
  target_link_options(dx8_material PRIVATE ${DX8_STATIC_RUNTIME})
  # Tests and tools, added after this point.
  add_link_options(${DX8_STATIC_RUNTIME})

  # Both DLLs carry the project's version where Windows shows it, in the
  # file's properties.
  enable_language(RC)
  include(${CMAKE_CURRENT_LIST_DIR}/version_resource.cmake)
  dx8_add_version_resource(dx8_material "DX8 Material channel module")
  dx8_add_version_resource(refhost "Reference host library")

  # Tests run under Wine, in a private prefix inside the build folder, with
  # Wine's own diagnostics off (scripts/lib/wine-run.sh).
  if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_SOURCE_DIR}/scripts/lib/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
  endif()
endif()
