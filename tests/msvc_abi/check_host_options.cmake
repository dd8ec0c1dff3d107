# The test of the options that build the module for a real host. In a
# temporary folder it configures and builds the module twice, as a host
# developer would:
#   1. DX8_HOST_LIBRARY_NAME=qorlib.dll: the stand-in host library is built
#      as qorlib.dll, and the module imports qorlib.dll;
#   2. DX8_HOST_INCLUDE_DIR at a copy of host/'s interface headers and
#      DX8_HOST_IMPORT_LIBRARY at the first build's qorlib.lib: the module
#      imports qorlib.dll, though its own stand-in would be abihost.dll, and
#      it was compiled against the copy's headers and host/platform/ only;
# and once more with a header missing from the copy, which must stop the
# configure with the header's name. Each module passes the module-file check.
#
#   cmake -DSOURCE_DIR=... -DTOOLCHAIN_FILE=... -DBUILD_TYPE=...
#         -DMODULE_CHECK="pe_checks.py;module" -DMAX_BYTES=... -DVERSION=...
#         -P check_host_options.cmake
foreach(variable SOURCE_DIR TOOLCHAIN_FILE BUILD_TYPE MODULE_CHECK MAX_BYTES VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_host_options.cmake needs -D${variable}=...")
  endif()
endforeach()

include(${SOURCE_DIR}/tests/packaging/scratch_folder.cmake)
set(module_file 376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll)
set(common -G Ninja -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DDX8_BUILD_TESTS=OFF -DDX8_WARNINGS_AS_ERRORS=ON)

function(build_module what build_dir)
  run("${what}: configure" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build_dir} ${common} ${ARGN})
  run("${what}: build" ${CMAKE_COMMAND} --build ${build_dir} --target dx8_material)
endfunction()

function(check_module what build_dir host_dll)
  run("${what}: the module file" ${MODULE_CHECK} ${build_dir}/bin/${module_file} ${MAX_BYTES}
      ${host_dll} ${VERSION})
  string(REGEX MATCH "ok: imports exactly: [^\n]*" imports "${run_output}")
  message(STATUS "${what}: ${imports}")
endfunction()

# 1. The stand-in built under another name, with compile flags of the
# user's own, which are added to the toolchain's (a build that lost the
# toolchain's would not find the Windows headers).
set(named ${scratch}/named)
build_module("DX8_HOST_LIBRARY_NAME" ${named} -DDX8_HOST_LIBRARY_NAME=qorlib.dll
             -DCMAKE_CXX_FLAGS=-DDX8_USERS_OWN_FLAG)
file(READ ${named}/build.ninja ninja_rules)
if(NOT ninja_rules MATCHES "-DDX8_USERS_OWN_FLAG")
  fail("the user's CMAKE_CXX_FLAGS did not reach the compiler")
endif()
set(import_library ${named}/msvc/abihost/qorlib.lib)
if(NOT EXISTS ${named}/bin/qorlib.dll OR NOT EXISTS ${import_library})
  fail("DX8_HOST_LIBRARY_NAME=qorlib.dll built no bin/qorlib.dll and msvc/abihost/qorlib.lib")
endif()
check_module("DX8_HOST_LIBRARY_NAME" ${named} qorlib.dll)

# 2. Another library's headers and import library. Its Qor_Channel holds 112
# bytes of private data more than the stand-in's, as another host's may.
set(headers ${scratch}/host_headers)
file(GLOB interface_headers ${SOURCE_DIR}/host/*.h)
file(COPY ${interface_headers} DESTINATION ${headers}/host)
file(READ ${headers}/host/qor_channel.h qor_channel)
string(REPLACE "    std::int32_t interfaceType_;\n"
       "    std::int32_t interfaceType_;\n    std::uint8_t anotherHostsData_[112];\n"
       qor_channel "${qor_channel}")
file(WRITE ${headers}/host/qor_channel.h "${qor_channel}")
set(given ${scratch}/given)
build_module("DX8_HOST_INCLUDE_DIR and DX8_HOST_IMPORT_LIBRARY" ${given}
  -DDX8_HOST_INCLUDE_DIR=${headers} -DDX8_HOST_IMPORT_LIBRARY=${import_library})
check_module("DX8_HOST_INCLUDE_DIR and DX8_HOST_IMPORT_LIBRARY" ${given} qorlib.dll)
# What the compiler read, as Ninja recorded it for each of the module's objects.
run("the headers the module was compiled against" ninja -C ${given} -t deps)
set(deps "${run_output}")
# The build runs its compiler with the source folder written relative to the
# build folder (cmake/relative_paths.sh): those paths are read as absolute.
file(RELATIVE_PATH source_from_build ${given} ${SOURCE_DIR})
string(REPLACE " ${source_from_build}/" " ${SOURCE_DIR}/" deps "${deps}")
foreach(header IN LISTS interface_headers)
  get_filename_component(name ${header} NAME)
  if(deps MATCHES "${SOURCE_DIR}/host/${name}")
    fail("the module read host/'s ${name}, not the one in DX8_HOST_INCLUDE_DIR")
  endif()
endforeach()
string(REGEX MATCHALL "${headers}/host/[a-z0-9_]+\\.h" read_from_copy "${deps}")
list(REMOVE_DUPLICATES read_from_copy)
list(LENGTH read_from_copy copy_count)
if(copy_count EQUAL 0)
  fail("the module read no header of DX8_HOST_INCLUDE_DIR")
endif()
if(NOT deps MATCHES "_platform/host/platform/guid\\.h")
  fail("the module did not take host/platform/ from its own tree")
endif()
message(STATUS "the module read ${copy_count} headers of DX8_HOST_INCLUDE_DIR, none of host/'s "
               "interface headers, and its own host/platform/")

# 2b. Its install carries none of the stand-in's interface headers, and a
# consumer compiled against the host's own headers agrees with the DLL on
# the channel's size and the graphics member's offset, as the .pdb records
# them; a consumer that does not name the host's headers is stopped with
# what to set.
set(prefix ${scratch}/given_prefix)
run("build all that is installed" ${CMAKE_COMMAND} --build ${given})
run("install the module built for the host's headers" ${CMAKE_COMMAND} --install ${given}
    --prefix ${prefix})
foreach(header IN LISTS interface_headers)
  get_filename_component(name ${header} NAME)
  if(EXISTS ${prefix}/include/dx8_material/host/${name})
    fail("the install of a build against the host's own headers carries the stand-in's ${name}")
  endif()
endforeach()
set(consumer_options -G Ninja -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
    -Ddx8_material_DIR=${prefix}/lib/cmake/dx8_material)
set(consumer_source ${SOURCE_DIR}/tests/packaging/msvc_consumer)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${consumer_source} -B ${scratch}/unnamed_headers
                        ${consumer_options}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " words "${output}")
if(status EQUAL 0 OR NOT words MATCHES "set DX8_HOST_INCLUDE_DIR to the folder")
  fail("a consumer without the host's headers was not told to name them:\n${output}")
endif()
set(pdb ${given}/bin/376A9C13-8D66-49EC-BAE5-D59BE13BC519.pdb)
if(EXISTS ${pdb})
  find_program(PDBUTIL llvm-pdbutil REQUIRED)
  run("the DLL's layout from its .pdb" ${PDBUTIL} dump -types ${pdb})
  # Each record of the class: its name, then three lines, the last ending in its size.
  string(REGEX MATCHALL "`Mev_DX8_MaterialChannel`\n[^\n]*\n[^\n]*\n[^\n]*sizeof [0-9]+"
         records "${run_output}")
  set(channel_bytes 0)
  foreach(record IN LISTS records)
    string(REGEX MATCH "[0-9]+$" bytes "${record}")
    if(bytes GREATER channel_bytes)
      set(channel_bytes ${bytes})
    endif()
  endforeach()
  string(REGEX MATCH "name = `graphics`, Type = [^,]*, offset = [0-9]+" member "${run_output}")
  string(REGEX MATCH "[0-9]+$" graphics_offset "${member}")
  if(channel_bytes EQUAL 0 OR graphics_offset STREQUAL "")
    fail("the .pdb of the module gives no size of Mev_DX8_MaterialChannel or no offset of graphics")
  endif()
  list(APPEND consumer_options -DDX8_EXPECTED_CHANNEL_BYTES=${channel_bytes}
       -DDX8_EXPECTED_GRAPHICS_OFFSET=${graphics_offset})
  message(STATUS "the DLL's channel: ${channel_bytes} bytes, graphics at ${graphics_offset}")
endif()
run("configure a consumer with the host's headers" ${CMAKE_COMMAND} -S ${consumer_source}
    -B ${scratch}/consumer ${consumer_options} -DDX8_HOST_INCLUDE_DIR=${headers})
run("build it" ${CMAKE_COMMAND} --build ${scratch}/consumer)

# 3. A folder that lacks a header the module includes.
file(REMOVE ${headers}/host/qor_channel.h)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${scratch}/lacking ${common}
                        -DDX8_HOST_INCLUDE_DIR=${headers}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
# CMake wraps its messages: the words are compared with single spaces.
string(REGEX REPLACE "[ \n]+" " " words "${output}")
if(status EQUAL 0 OR NOT words MATCHES "has no host/qor_channel\\.h, which [a-z/_]+\\.h includes")
  fail("a host headers folder without host/qor_channel.h was not refused by name:\n${output}")
endif()
message(STATUS "a folder without host/qor_channel.h is refused by name")
file(REMOVE_RECURSE ${scratch})
