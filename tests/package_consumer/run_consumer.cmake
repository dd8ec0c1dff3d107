# The PackageConsumer test: installs the build into a fresh temporary prefix,
# then configures, builds and runs this folder's project against it.
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DCXX_COMPILER=... -DGENERATOR=... -P run_consumer.cmake
foreach(variable BUILD_DIR SOURCE_DIR CXX_COMPILER GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_consumer.cmake needs -D${variable}=...")
  endif()
endforeach()

if(DEFINED ENV{TMPDIR})
  set(temporary $ENV{TMPDIR})
else()
  set(temporary /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(scratch ${temporary}/dx8_material-package-${suffix})
set(prefix ${scratch}/prefix)
set(consumer_build ${scratch}/consumer)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE ${scratch})
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  message(STATUS "${what}: done")
endfunction()

run("install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run("configure the consumer" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${consumer_build}
    -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
# The package must come from the fresh prefix, not from anywhere else.
file(STRINGS ${consumer_build}/CMakeCache.txt found REGEX "^dx8_material_DIR:")
string(FIND "${found}" "${prefix}/" at)
if(NOT at GREATER -1)
  file(REMOVE_RECURSE ${scratch})
  message(FATAL_ERROR "the consumer found the package elsewhere: ${found}")
endif()
run("build the consumer" ${CMAKE_COMMAND} --build ${consumer_build})
execute_process(COMMAND ${consumer_build}/material_consumer RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${scratch})
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the consumer failed (${status})")
endif()
