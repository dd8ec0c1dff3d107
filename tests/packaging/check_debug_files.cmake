# The test of a GNU build's installed binaries: installs the build into a
# fresh temporary prefix; each binary listed must hold no debug information
# and a debug link naming BINARY.debug beside it, and that file must hold
# the debug information (the build type has some: Debug, RelWithDebInfo).
#
#   cmake -DBUILD_DIR=... -DOBJDUMP=... -DBINARIES="bin/a;lib/b.so;..."
#         -P check_debug_files.cmake
foreach(variable BUILD_DIR OBJDUMP BINARIES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_debug_files.cmake needs -D${variable}=...")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/scratch_folder.cmake)
set(prefix ${scratch}/prefix)
run("install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(binary IN LISTS BINARIES)
  set(file ${prefix}/${binary})
  get_filename_component(name ${file} NAME)
  if(NOT EXISTS ${file}.debug)
    fail("${binary} has no ${name}.debug beside it")
  endif()
  run("the sections of ${binary}" ${OBJDUMP} -h ${file})
  if(run_output MATCHES "[ \t]\\.debug_info[ \t]")
    fail("${binary} still holds its debug information")
  endif()
  run("the debug link of ${binary}" ${OBJDUMP} -s -j .gnu_debuglink ${file})
  # The link's first bytes, as objdump prints them beside the hex.
  string(SUBSTRING "${name}.debug" 0 16 link_start)
  string(FIND "${run_output}" "${link_start}" at)
  if(at EQUAL -1)
    fail("the debug link of ${binary} does not name ${name}.debug:\n${run_output}")
  endif()
  run("the sections of ${binary}.debug" ${OBJDUMP} -h ${file}.debug)
  if(NOT run_output MATCHES "[ \t]\\.debug_info[ \t]")
    fail("${binary}.debug holds no debug information")
  endif()
  file(SIZE ${file} stripped)
  file(SIZE ${file}.debug debug)
  message(STATUS "${binary}: ${stripped} bytes, its .debug ${debug} bytes")
endforeach()
file(REMOVE_RECURSE ${scratch})
