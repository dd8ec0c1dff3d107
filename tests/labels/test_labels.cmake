# CTest labels for the tests of the folder that includes this file, so that a
# run can choose a kind of test (ctest -L device, -LE package) and a report
# can group them. A test gets the labels of the name rules in
# label_rules.cmake that it matches, or else the folder's label. Include it
# near the top of a folder that adds tests, before it adds them:
#
#   include(${CMAKE_SOURCE_DIR}/tests/labels/test_labels.cmake)
#   dx8_label_folder_tests(unit)
#
# At the end of the folder the tests added with add_test() are labelled;
# those GoogleTest discovers at build time are labelled when CTest reads
# them (label_discovered_tests.cmake, after GoogleTest's own lists).
#
# In a Windows build every one of them also requires the fixture
# dx8_wine_prefix (cmake/wine_prefix.cmake): Wine's prefix is made once,
# before the first program runs, rather than by whichever tests start
# first, which would each wait for it.
include(${CMAKE_CURRENT_LIST_DIR}/label_rules.cmake)

function(dx8_label_folder_tests folder_label)
  # A deferred call reads its arguments when it runs: the label goes in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _dx8_label_folder_tests_now ${folder_label})")
endfunction()

function(_dx8_label_folder_tests_now folder_label)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    dx8_test_labels_for("${test}" ${folder_label} labels)
    set_property(TEST "${test}" APPEND PROPERTY LABELS ${labels})
    if(WIN32)
      set_property(TEST "${test}" APPEND PROPERTY FIXTURES_REQUIRED dx8_wine_prefix)
    endif()
  endforeach()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/dx8_test_labels.cmake)
  file(WRITE ${include_file}.new "set(DX8_FOLDER_LABEL ${folder_label})\n"
             "set(DX8_FOLDER_ON_WINDOWS ${WIN32})\n"
             "include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/label_discovered_tests.cmake)\n")
  file(COPY_FILE ${include_file}.new ${include_file} ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
