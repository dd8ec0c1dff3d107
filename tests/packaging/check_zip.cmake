# The ZIP test: runs cpack on the build into a temporary folder and compares
# the ZIP's entries with what the plugin folder must hold, no more, no less.
#
#   cmake -DBUILD_DIR=... -DZIP_NAME=... -DEXPECTED="a;b;..." [-DSAME_AS="entry=file;..."]
#         -P check_zip.cmake
#
# SAME_AS: entries (relative to the ZIP's folder) that must hold the same
# bytes as the build's file, compared by their SHA-256.
foreach(variable BUILD_DIR ZIP_NAME EXPECTED)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_zip.cmake needs -D${variable}=...")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/scratch_folder.cmake)
run("cpack" cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${scratch})
set(zip ${scratch}/${ZIP_NAME}.zip)
if(NOT EXISTS ${zip})
  fail("cpack made no ${zip}:\n${run_output}")
endif()
run("list the ZIP" ${CMAKE_COMMAND} -E tar tf ${zip})
string(REPLACE "\n" ";" entries "${run_output}")
list(FILTER entries EXCLUDE REGEX "^$")
list(SORT entries)
set(expected)
foreach(file ${EXPECTED})
  list(APPEND expected ${ZIP_NAME}/${file})
endforeach()
list(SORT expected)
if(NOT entries STREQUAL expected)
  fail("the ZIP holds\n  ${entries}\nnot\n  ${expected}")
endif()
foreach(pair IN LISTS SAME_AS)
  if(NOT pair MATCHES "^([^=]+)=(.+)$")
    fail("SAME_AS takes entry=file, not '${pair}'")
  endif()
  set(entry ${CMAKE_MATCH_1})
  set(original ${CMAKE_MATCH_2})
  file(MAKE_DIRECTORY ${scratch}/unpacked)
  run("unpack ${entry}" ${CMAKE_COMMAND} -E chdir ${scratch}/unpacked
      ${CMAKE_COMMAND} -E tar xf ${zip} ${ZIP_NAME}/${entry})
  file(SHA256 ${scratch}/unpacked/${ZIP_NAME}/${entry} packed)
  file(SHA256 ${original} built)
  if(NOT packed STREQUAL built)
    fail("${entry} in the ZIP (SHA-256 ${packed}) is not the build's ${original} (${built})")
  endif()
  message(STATUS "${entry} in the ZIP is the build's, SHA-256 ${packed}")
endforeach()
message(STATUS "${ZIP_NAME}.zip holds ${entries}")
file(REMOVE_RECURSE ${scratch})
