# Read by CTest after the test lists that gtest_discover_tests() wrote for a
# folder (each sets <program>_TESTS), with DX8_FOLDER_LABEL set to the
# folder's label: labels each listed test as label_rules.cmake says, and in
# a Windows build (DX8_FOLDER_ON_WINDOWS) makes it require Wine's prefix.
include(${CMAKE_CURRENT_LIST_DIR}/label_rules.cmake)

get_cmake_property(dx8_variables VARIABLES)
foreach(dx8_variable IN LISTS dx8_variables)
  if(dx8_variable MATCHES "_TESTS$")
    foreach(dx8_test IN LISTS ${dx8_variable})
      dx8_test_labels_for("${dx8_test}" "${DX8_FOLDER_LABEL}" dx8_labels)
      set_tests_properties("${dx8_test}" PROPERTIES LABELS "${dx8_labels}")
      if(DX8_FOLDER_ON_WINDOWS)
        set_tests_properties("${dx8_test}" PROPERTIES FIXTURES_REQUIRED dx8_wine_prefix)
      endif()
    endforeach()
  endif()
endforeach()
