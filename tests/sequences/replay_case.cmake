# A short fixed-seed run of the sequence driver, and one of its sequences
# replayed from the words the run printed: the replay must print exactly
# what the run printed for that sequence, so that a sequence a comparison
# shrinks and prints is the sequence that differed. The run must end with
# its count of sequences.
#
#   cmake -DEMULATOR=... -DDRIVER=sequence_driver -DSEED=N -DCOUNT=N -P replay_case.cmake
cmake_minimum_required(VERSION 3.25)

function(run_driver out)
  execute_process(COMMAND ${EMULATOR} ${DRIVER} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DRIVER} ${ARGN}: exit status ${status}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

run_driver(run --seed ${SEED} --count ${COUNT})
if(NOT run MATCHES "\ndone: ${COUNT} sequences, ([0-9]+) operations\n$")
  message(FATAL_ERROR "the run does not end with \"done: ${COUNT} sequences, N operations\"")
endif()
message("run: ${CMAKE_MATCH_0}")

# The longest sequence, so that the replay has the most to agree on.
set(longest "")
set(longest_count 0)
math(EXPR last "${COUNT} - 1")
foreach(index RANGE ${last})
  math(EXPR next "${index} + 1")
  string(FIND "${run}" "sequence ${index}\n" start)
  if(index EQUAL last)
    string(FIND "${run}" "done: " end)
  else()
    string(FIND "${run}" "sequence ${next}\n" end)
  endif()
  math(EXPR length "${end} - ${start}")
  string(SUBSTRING "${run}" ${start} ${length} body)
  string(REGEX MATCHALL "\nop [0-9]+ [0-9A-F]+ " ops "${body}")
  list(LENGTH ops op_count)
  if(op_count GREATER longest_count)
    set(longest "${body}")
    set(longest_count ${op_count})
    set(longest_index ${index})
  endif()
endforeach()
string(REGEX MATCHALL "\nop [0-9]+ [0-9A-F]+ " ops "${longest}")
set(words "")
foreach(op IN LISTS ops)
  string(REGEX REPLACE "^\nop [0-9]+ ([0-9A-F]+) $" "\\1" word "${op}")
  list(APPEND words ${word})
endforeach()
list(JOIN words "," replay_list)

run_driver(replayed --replay ${replay_list})
string(REGEX REPLACE "^sequence 0\n" "sequence ${longest_index}\n" replayed "${replayed}")
string(REGEX REPLACE "done: [^\n]*\n$" "" replayed "${replayed}")
if(NOT replayed STREQUAL longest)
  message(FATAL_ERROR "sequence ${longest_index} replayed (--replay ${replay_list}) prints "
                      "otherwise than in the run.\nIn the run:\n${longest}\nReplayed:\n${replayed}")
endif()
message("sequence ${longest_index}: ${longest_count} operations replayed alike")
