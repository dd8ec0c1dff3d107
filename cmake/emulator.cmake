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
