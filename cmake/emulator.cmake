# Programs of a Windows build run under Wine, in a private prefix inside the
# build folder, with Wine's own diagnostics off (scripts/lib/wine-run.sh). CTest,
# gtest_discover_tests and the tests that run a program take it from here.
# A cache entry given on the command line wins.
if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/scripts/lib/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()
