# Programs of a Windows build run under Wine, in a private prefix inside the
# build folder, with Wine's own diagnostics off (scripts/lib/wine-run.sh). CTest,
# gtest_discover_tests and the tests that run a program take it from here.
# A cache entry given on the command line wins.
# Each program runs through the build's wine_exit_status.exe
# (tests/wine_run/), which keeps its exit status should Wine be killed as it
# ends; until that is built, wine-run.sh runs programs directly.
if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/scripts/lib/wine-run.sh
      --launcher ${CMAKE_BINARY_DIR}/bin/wine_exit_status.exe
      ${CMAKE_BINARY_DIR}/wineprefix)
endif()

# The test that makes Wine's prefix before any other test of the build runs
# a program: the setup of the fixture dx8_wine_prefix, which every test of a
# Windows build requires (tests/labels/test_labels.cmake). Made once, the
# prefix is not made again by tests that start together, each waiting for
# Wine to finish it, and no test's output opens with Wine's first-run lines.
function(dx8_add_wine_prefix_fixture)
  if(NOT WIN32 OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  add_test(NAME WinePrefix.IsMadeOnceBeforeAnyProgramRuns
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --prepare)
  set_tests_properties(WinePrefix.IsMadeOnceBeforeAnyProgramRuns PROPERTIES
    FIXTURES_SETUP dx8_wine_prefix
    LABELS unit
    TIMEOUT 300
    PASS_REGULAR_EXPRESSION "wine-run: (made the prefix|the prefix [^\n]* is made already)")
endfunction()
