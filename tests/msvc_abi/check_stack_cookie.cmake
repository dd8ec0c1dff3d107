# Runs stack_cookie_probe.exe (under the emulator) and reads its end: it must
# neither report a cookie left at its default value (exit 2) nor return from
# an overrun of a guarded array (exit 3), but die of the overrun, with
# STATUS_STACK_BUFFER_OVERRUN.
#
#   cmake "-DEMULATOR=..." -DPROBE=... -P check_stack_cookie.cmake
execute_process(COMMAND ${EMULATOR} ${PROBE} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(status EQUAL 0 OR status EQUAL 2)
  message(FATAL_ERROR "the stack cookie was not set up before the program ran (exit ${status})\n${output}")
elseif(status EQUAL 3)
  message(FATAL_ERROR "a guarded function returned after its cookie was overwritten\n${output}")
elseif(NOT status EQUAL 9 AND NOT status EQUAL 3221226505)
  # STATUS_STACK_BUFFER_OVERRUN (0xC0000409), of which Wine's exit status
  # keeps the low byte.
  message(FATAL_ERROR "the probe ended otherwise than by the cookie check (exit ${status})\n${output}")
endif()
message(STATUS "the cookie was set up, and the overrun ended the process (exit ${status})")
