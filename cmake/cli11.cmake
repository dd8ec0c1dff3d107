# CLI11, the command-line parser of qorhost: header-only, from Debian's
# libcli11-dev. Its folder is copied into the build tree and only that copy
# is added, so the Windows build finds <CLI/CLI.hpp> without seeing the host
# system's other headers.
find_path(DX8_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${DX8_CLI11_INCLUDE_DIR}/CLI DESTINATION ${CMAKE_BINARY_DIR}/cli11)
add_library(cli11 INTERFACE)
target_include_directories(cli11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/cli11)
