# For the packaging tests and the other test scripts: a fresh folder of
# their own under the system's temporary folder (${scratch}, named after
# ${scratch_name}, "packaging" unless set), and run() and fail(), which
# remove it before they stop the script.
if(NOT DEFINED scratch_name)
  set(scratch_name packaging)
endif()
if(DEFINED ENV{TMPDIR})
  set(scratch_parent $ENV{TMPDIR})
else()
  set(scratch_parent /tmp)
endif()
string(RANDOM LENGTH 12 scratch_suffix)
set(scratch ${scratch_parent}/dx8_material-${scratch_name}-${scratch_suffix})
file(MAKE_DIRECTORY ${scratch})

function(fail message)
  file(REMOVE_RECURSE ${scratch})
  message(FATAL_ERROR "${message}")
endfunction()

# Runs the command given after what; prints its output, and fails with it
# when the command fails.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    fail("${what} failed (${status}):\n${output}")
  endif()
  message(STATUS "${what}: done")
  set(run_output "${output}" PARENT_SCOPE)
endfunction()
