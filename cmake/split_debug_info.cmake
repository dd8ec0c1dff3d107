# Run at install time on an installed binary of a GNU build (the native and
# the GNU Windows one): when it carries debug information, moves that into
# BINARY.debug beside it and leaves the binary stripped of it, with a debug
# link that names the file (the debugger looks beside the binary first).
# A binary without debug information is left as it is.
#
#   cmake -DOBJCOPY=... -DOBJDUMP=... -DBINARY=... -P split_debug_info.cmake
foreach(variable OBJCOPY OBJDUMP BINARY)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "split_debug_info.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -h ${BINARY} OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
if(NOT sections MATCHES "[ \t]\\.debug_info[ \t]")
  return()
endif()
get_filename_component(folder ${BINARY} DIRECTORY)
get_filename_component(name ${BINARY} NAME)
# In the binary's folder, so that the link holds the file name alone.
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${name} ${name}.debug
  WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OBJCOPY} --strip-debug --add-gnu-debuglink=${name}.debug ${name}
  WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
file(SIZE ${BINARY} stripped)
file(SIZE ${BINARY}.debug debug)
message(STATUS "Debug information apart: ${name} ${stripped} bytes, ${name}.debug ${debug} bytes")
