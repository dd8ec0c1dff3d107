# GoogleTest: the installed package natively. The cross build has no package
# for its target, so it compiles Debian's GoogleTest sources along with the
# tests, as the same static libraries under the same target names.
if(NOT WIN32)
  find_package(GTest REQUIRED)
  return()
endif()

if(NOT TARGET GTest::gtest)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_SHARED_LIBS OFF)
  add_subdirectory(${DX8_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(library gtest gtest_main gmock gmock_main)
    # Third-party code: its own warnings are not ours to fix.
    set_property(TARGET ${library} PROPERTY COMPILE_OPTIONS -w)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endif()
