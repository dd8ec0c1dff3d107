# Which platform's half of a divided source a build compiles, for every
# library of the tree.

# A source whose platforms differ is two files, NAME_posix.cpp and
# NAME_windows.cpp, with no #if between halves; this adds the build's half of
# each NAME (relative to the calling folder) to target.
if(WIN32)
  set(DX8_PLATFORM_HALF windows)
else()
  set(DX8_PLATFORM_HALF posix)
endif()
function(dx8_platform_sources target)
  foreach(name IN LISTS ARGN)
    target_sources(${target} PRIVATE ${name}_${DX8_PLATFORM_HALF}.cpp)
  endforeach()
endfunction()

# A source that only the Windows build has, for what only it can do (drawing
# on a real Direct3D 8 device), is NAME_windows.cpp alone; this adds it to
# target in the Windows build and nothing elsewhere.
function(dx8_windows_sources target)
  if(WIN32)
    foreach(name IN LISTS ARGN)
      target_sources(${target} PRIVATE ${name}_windows.cpp)
    endforeach()
  endif()
endfunction()
