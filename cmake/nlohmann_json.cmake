# nlohmann-json, the JSON writer of qorhost's machine-readable output:
# header-only, from Debian's nlohmann-json3-dev. Its folder is copied into
# the build tree and only that copy is added, so the Windows build finds
# <nlohmann/json.hpp> without seeing the host system's other headers.
find_path(DX8_NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${DX8_NLOHMANN_JSON_INCLUDE_DIR}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/nlohmann_json)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/nlohmann_json)
