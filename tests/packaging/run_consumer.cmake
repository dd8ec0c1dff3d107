# The consumer test: installs the build into a fresh temporary prefix, then
# configures, builds and runs the project in consumer/ against it.
#
#   cmake -DBUILD_DIR=... -DCXX_COMPILER=... -DGENERATOR=...
#         [-DTOOLCHAIN_FILE=... -DEMULATOR=...] [-DCONSUMER=folder]
#         [-DBESIDE=file...] [-DCONSUMER_OPTIONS=-DNAME=VALUE;...] -P run_consumer.cmake
#
# With a toolchain file (the Windows builds) the consumer is cross-compiled
# into the prefix's program folder, beside the DLLs it imports, and run
# through the emulator (Wine). CONSUMER is the project (consumer/ by
# default); BESIDE, files of the prefix (relative to it) copied into its
# program folder first, as a host's own library lies beside its program.
foreach(variable BUILD_DIR CXX_COMPILER GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_consumer.cmake needs -D${variable}=...")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/scratch_folder.cmake)
set(prefix ${scratch}/prefix)
set(consumer_build ${scratch}/consumer)

run("install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(options -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
set(program ${consumer_build}/material_consumer)
if(DEFINED TOOLCHAIN_FILE AND NOT TOOLCHAIN_FILE STREQUAL "")
  # The toolchain searches only its own root for packages: the package is
  # named by its folder.
  list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
       -Ddx8_material_DIR=${prefix}/lib/cmake/dx8_material
       -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${prefix}/bin)
  set(program ${prefix}/bin/material_consumer.exe)
endif()
if(NOT DEFINED CONSUMER)
  set(CONSUMER ${CMAKE_CURRENT_LIST_DIR}/consumer)
endif()
foreach(file IN LISTS BESIDE)
  file(COPY ${prefix}/${file} DESTINATION ${prefix}/bin)
endforeach()
run("configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER}
    -B ${consumer_build} -G ${GENERATOR} ${options} ${CONSUMER_OPTIONS})

# The package must come from the fresh prefix, not from anywhere else.
file(STRINGS ${consumer_build}/CMakeCache.txt found REGEX "^dx8_material_DIR:")
string(FIND "${found}" "${prefix}/" at)
if(at EQUAL -1)
  fail("the consumer found the package elsewhere: ${found}")
endif()

run("build the consumer" ${CMAKE_COMMAND} --build ${consumer_build})
run("run the consumer" ${EMULATOR} ${program})
message("${run_output}")
file(REMOVE_RECURSE ${scratch})
