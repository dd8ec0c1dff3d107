# The comparer against drivers whose output is altered as a faulty build
# would alter it (altered_driver.sh): it allows a returned float's signalling
# NaN to come back quiet between a 64-bit and a 32-bit build and nowhere
# else, and it shrinks a difference to the one operation that makes it.
#
#   cmake -DCOMPARE=compare_sequences -DDRIVER=sequence_driver -DALTER=altered_driver.sh -P compare_case.cmake
cmake_minimum_required(VERSION 3.25)

set(faults "")
function(compare expected_status pattern)
  execute_process(COMMAND ${COMPARE} --count 300 --seed 22 --build native:64=${DRIVER} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL expected_status OR NOT output MATCHES "${pattern}")
    string(APPEND faults "compare ${ARGN}: exit status ${status}, expected ${expected_status}, "
                         "output expected to match \"${pattern}\":\n${output}\n")
  endif()
  set(faults "${faults}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

compare(0 "^the same in every build: native x87; 300 sequences"
        "--build" "x87:32=${ALTER} ${DRIVER} quiet-returned")
compare(1 "^DIFFERENT: sequence [0-9]+ differs between native and wide"
        "--build" "wide:64=${ALTER} ${DRIVER} quiet-returned")
compare(1 "^DIFFERENT: sequence [0-9]+ differs between native and x87"
        "--build" "x87:32=${ALTER} ${DRIVER} quiet-stored")
compare(1 "shrunk from [0-9]+ to 1 operations in [0-9]+ rounds"
        "--build" "faulty:64=${ALTER} ${DRIVER} after-struct")
if(output MATCHES "\n  [^\n]*sequence_driver --replay ([0-9A-F]+)\n")
  set(word ${CMAKE_MATCH_1})
  execute_process(COMMAND ${DRIVER} --replay ${word} OUTPUT_VARIABLE replayed)
  if(NOT replayed MATCHES "\nop 0 ${word} SetMaterialStruct\n")
    string(APPEND faults "the shrunk operation ${word} is not a SetMaterialStruct:\n${replayed}\n")
  endif()
else()
  string(APPEND faults "no replay command printed:\n${output}\n")
endif()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
message("the comparer allows, refuses and shrinks as it should")
