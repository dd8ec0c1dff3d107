# What differs between the native and the GNU Windows build, in one place.

if(WIN32)
  # GUID_NULL lives in the platform's uuid library.
  target_link_libraries(refhost PUBLIC uuid)
  target_link_libraries(dx8_material PRIVATE uuid)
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
endif()
