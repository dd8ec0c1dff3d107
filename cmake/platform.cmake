# What differs between the native and the Windows build, in one place.
if(WIN32)
  # GUID_NULL lives in the platform's uuid library.
  target_link_libraries(refhost PUBLIC uuid)
  target_link_libraries(dx8_material PRIVATE uuid)
endif()
