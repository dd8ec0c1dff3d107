# The module is reproducible: built again from a second clone of the sources
# in another folder, with the same toolchain, build type and options, its
# DLL and its .pdb are the same as this build's, byte for byte. Only the
# module and what it links are built the second time. The clone's build
# folder lies where this build's lies inside its sources, as the presets
# place it (the compiler's recorded command lines name the sources by the
# path from the build folder).
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DTOOLCHAIN_FILE=... -DBUILD_TYPE=...
#         -DOPTIONS="-DNAME=VALUE;..." -DFILES="NAME.dll;NAME.pdb" -P check_reproducible.cmake
foreach(variable SOURCE_DIR BUILD_DIR TOOLCHAIN_FILE BUILD_TYPE FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_reproducible.cmake needs -D${variable}=...")
  endif()
endforeach()

file(RELATIVE_PATH build_in_sources ${SOURCE_DIR} ${BUILD_DIR})
if(build_in_sources MATCHES "^\\.\\./" OR build_in_sources STREQUAL "..")
  message(STATUS "skip: the build folder ${BUILD_DIR} lies outside its sources, so no "
                 "second clone can hold one at the same place")
  return()
endif()
string(REGEX MATCH "^[^/]+" top_of_build "${build_in_sources}")

include(${SOURCE_DIR}/tests/packaging/scratch_folder.cmake)
# Another folder, at another depth, under another name.
set(clone ${scratch}/elsewhere/second_clone)
file(MAKE_DIRECTORY ${clone})
file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/* ${SOURCE_DIR}/.clang*)
foreach(entry IN LISTS entries)
  if(NOT entry STREQUAL top_of_build AND NOT entry STREQUAL ".git")
    file(COPY ${SOURCE_DIR}/${entry} DESTINATION ${clone})
  endif()
endforeach()

set(second ${clone}/${build_in_sources})
string(REPLACE "${SOURCE_DIR}" "${clone}" toolchain "${TOOLCHAIN_FILE}")
run("configure the second clone" ${CMAKE_COMMAND} -S ${clone} -B ${second} -G Ninja
    -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DDX8_BUILD_TESTS=OFF
    ${OPTIONS})
run("build its module" ${CMAKE_COMMAND} --build ${second} --target dx8_material)

set(differing "")
foreach(name IN LISTS FILES)
  set(first_file ${BUILD_DIR}/bin/${name})
  set(second_file ${second}/bin/${name})
  if(NOT EXISTS ${second_file})
    fail("the second build made no ${name}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first_file} ${second_file}
                  RESULT_VARIABLE status)
  file(SIZE ${first_file} size)
  if(status EQUAL 0)
    message(STATUS "ok: ${name} is the same, ${size} bytes")
  else()
    file(SIZE ${second_file} second_size)
    list(APPEND differing "${name} (${size} bytes here, ${second_size} in ${second})")
  endif()
endforeach()
if(differing)
  list(JOIN differing ", " differing)
  # The second build stays, to be compared by hand.
  message(FATAL_ERROR "built from a second clone, these differ: ${differing}")
endif()
file(REMOVE_RECURSE ${scratch})
