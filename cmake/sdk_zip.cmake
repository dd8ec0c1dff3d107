# The SDK ZIP for host developers: the whole MSVC-ABI install of a build
# (module, .pdb, import library, headers, runtime and system import
# libraries, CMake package, the ABI check program with what it runs on), the
# SDK's own README and the license at its top, and SHA256SUMS of every file,
# in one folder of the ZIP's name.
#
#   cmake -DBUILD_DIR=... -DOUTPUT_DIR=... -DNAME=... -DREADME=... -DLICENSE=...
#         -P sdk_zip.cmake
foreach(variable BUILD_DIR OUTPUT_DIR NAME README LICENSE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "sdk_zip.cmake needs -D${variable}=...")
  endif()
endforeach()

string(RANDOM LENGTH 8 suffix)
set(stage_parent ${OUTPUT_DIR}/sdk-stage-${suffix})
set(stage ${stage_parent}/${NAME})
file(REMOVE_RECURSE ${stage_parent})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE ${stage_parent})
  message(FATAL_ERROR "the install of ${BUILD_DIR} failed (${status}):\n${output}")
endif()
configure_file(${README} ${stage}/README.md COPYONLY)
configure_file(${LICENSE} ${stage}/LICENSE COPYONLY)

# In sha256sum's format, paths relative to the folder, in a fixed order.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(sums "")
foreach(file IN LISTS files)
  file(SHA256 ${stage}/${file} hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${stage}/SHA256SUMS "${sums}")

file(MAKE_DIRECTORY ${OUTPUT_DIR})
file(REMOVE ${OUTPUT_DIR}/${NAME}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT_DIR}/${NAME}.zip --format=zip ${NAME}
  WORKING_DIRECTORY ${stage_parent} RESULT_VARIABLE status)
file(REMOVE_RECURSE ${stage_parent})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OUTPUT_DIR}/${NAME}.zip could not be written")
endif()
message(STATUS "wrote ${OUTPUT_DIR}/${NAME}.zip")
