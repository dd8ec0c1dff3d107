# One run of the check program, held to its exit status and its output.
#
#   cmake -DEMULATOR=... -DPROGRAM=abi_check.exe "-DARGUMENTS=..." -DEXIT=N
#         "-DOUTPUT=regex" [-DFIRST_LINE=regex]
#         [-DPATCH_SOURCE=file [-DPATCH_FROM=text -DPATCH_TO=text] [-DCUT_TO=bytes]]
#         [-DWRITTEN=regex] -P run_case.cmake
#
# With PATCH_SOURCE, a copy of that file in which every PATCH_FROM is
# replaced by PATCH_TO (same length), or which is cut to its first CUT_TO
# bytes, is written into a new temporary folder, and @PATCHED@ in ARGUMENTS
# stands for it. With WRITTEN, @WRITTEN@ in ARGUMENTS stands for a file in
# that folder that the program is to write, and the file must match
# WRITTEN. The folder is removed afterwards.
cmake_minimum_required(VERSION 3.25)

if(DEFINED PATCH_SOURCE OR DEFINED WRITTEN)
  set(scratch_name abi_check-case)
  include(${CMAKE_CURRENT_LIST_DIR}/../packaging/scratch_folder.cmake)
else()
  set(scratch "")
endif()

if(DEFINED PATCH_SOURCE)
  get_filename_component(name ${PATCH_SOURCE} NAME)
  set(patched ${scratch}/${name})
  if(DEFINED CUT_TO)
    execute_process(COMMAND head -c ${CUT_TO} ${PATCH_SOURCE}
      OUTPUT_FILE ${patched} RESULT_VARIABLE sed_status)
  else()
    # sed with the C locale copies every byte, NUL included.
    string(REPLACE "." "\\." from_pattern "${PATCH_FROM}")
    execute_process(COMMAND env LC_ALL=C sed "s/${from_pattern}/${PATCH_TO}/g" ${PATCH_SOURCE}
      OUTPUT_FILE ${patched} RESULT_VARIABLE sed_status)
  endif()
  if(NOT sed_status EQUAL 0)
    fail("the copy of ${PATCH_SOURCE} could not be patched")
  endif()
  string(REPLACE "@PATCHED@" "${patched}" ARGUMENTS "${ARGUMENTS}")
endif()

set(written_file "")
if(DEFINED WRITTEN)
  set(written_file ${scratch}/written)
  string(REPLACE "@WRITTEN@" "${written_file}" ARGUMENTS "${ARGUMENTS}")
endif()

execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGUMENTS}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")

set(faults "")
if(NOT written_file STREQUAL "")
  set(contents "")
  if(EXISTS ${written_file})
    file(READ ${written_file} contents)
  endif()
  if(NOT contents MATCHES "${WRITTEN}")
    string(APPEND faults "the file written does not match \"${WRITTEN}\":\n${contents}\n")
  endif()
endif()
if(NOT scratch STREQUAL "")
  file(REMOVE_RECURSE ${scratch})
endif()
if(NOT status STREQUAL "${EXIT}")
  string(APPEND faults "exit status ${status}, expected ${EXIT}\n")
endif()
if(NOT output MATCHES "${OUTPUT}")
  string(APPEND faults "no line matches \"${OUTPUT}\"\n")
endif()
if(DEFINED FIRST_LINE)
  # The program's first line: Wine's own lines as it makes or updates its
  # prefix ("wine: created the configuration directory ...", "wine:
  # configuration in ... has been updated.") may stand before it.
  set(own "${output}")
  while(own MATCHES "^wine: [^\n]*\n")
    string(REGEX REPLACE "^wine: [^\n]*\n" "" own "${own}")
  endwhile()
  string(REGEX MATCH "^[^\n]*" first "${own}")
  if(NOT first MATCHES "${FIRST_LINE}")
    string(APPEND faults "the first line \"${first}\" does not match \"${FIRST_LINE}\"\n")
  endif()
endif()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
