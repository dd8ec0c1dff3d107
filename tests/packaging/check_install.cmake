# The install test: installs the build into a fresh temporary prefix and
# compares the files laid out there with the list given, no more, no less.
#
#   cmake -DBUILD_DIR=... -DEXPECTED="bin/a;include/b;..." -P check_install.cmake
foreach(variable BUILD_DIR EXPECTED)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_install.cmake needs -D${variable}=...")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/scratch_folder.cmake)
set(prefix ${scratch}/prefix)
run("install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT installed STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  fail("the install differs from its list; missing: ${missing}; not listed: ${extra}")
endif()
list(LENGTH installed count)
message(STATUS "the install holds the ${count} files listed")
file(REMOVE_RECURSE ${scratch})
