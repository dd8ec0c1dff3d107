# dx8_add_module(TARGET
#                [HOST_HEADERS DIR]
#                [LINK_PUBLIC LIBRARY...] [LINK_PRIVATE LIBRARY...]
#                [SOURCES FILE...])
#
# Defines a target of the module: the same sources, the same file name
# (the type's GUID) and the same exports in every build. Each build says
# only what it links the module against:
#   HOST_HEADERS  a folder holding host/*.h, the host library's own headers,
#                 taken in place of host/'s interface headers (empty: host/'s).
#                 The module's platform layer (host/platform/: GUIDs, the
#                 export macro, the standard-header shim) stays the module's.
#   LINK_PUBLIC   the host library as a target its users link too (refhost).
#   LINK_PRIVATE  what only the module links: the host library by its import
#                 library's file, the runtime, the system's import libraries.
#   SOURCES       in place of the module's own sources, for a variant a test
#                 builds (a module with other entry points).
set(DX8_MODULE_BASENAME "376A9C13-8D66-49EC-BAE5-D59BE13BC519")
set(DX8_MODULE_SOURCES
  channel/construction.cpp
  channel/evaluation.cpp
  channel/persistence.cpp
  channel/texture_factor.cpp
  channel/value_access.cpp)
# The load-time entry point, which only a Windows module has.
if(WIN32)
  list(APPEND DX8_MODULE_SOURCES plugin/dll_main_windows.cpp)
endif()
list(APPEND DX8_MODULE_SOURCES plugin/entry_points.cpp)
list(TRANSFORM DX8_MODULE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

function(dx8_add_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HOST_HEADERS" "LINK_PUBLIC;LINK_PRIVATE;SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dx8_add_module(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    set(arg_SOURCES ${DX8_MODULE_SOURCES})
  endif()
  add_library(${target} SHARED ${arg_SOURCES})
  if(arg_HOST_HEADERS)
    dx8_use_host_headers(${target} ${arg_HOST_HEADERS})
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>)
  target_compile_definitions(${target} PRIVATE MEV_BUILDING_PLUGIN)
  target_link_libraries(${target} PUBLIC ${arg_LINK_PUBLIC} PRIVATE ${arg_LINK_PRIVATE})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${DX8_MODULE_BASENAME}
    PREFIX "")
  if(WIN32)
    dx8_add_version_resource(${target} "DX8 Material channel module")
  endif()
  if(DX8_MSVC_ABI)
    dx8_msvc_module_settings(${target})
  endif()
endfunction()

# The host library's own headers in place of host/'s interface headers: the
# folder goes before the source tree, so each "host/NAME.h" the module
# includes is the host library's. Every one of them must be there; one
# missing would silently be host/'s, so configuring stops and names it.
function(dx8_use_host_headers target folder)
  if(NOT IS_DIRECTORY ${folder}/host)
    message(FATAL_ERROR "The host headers folder ${folder} has no host/ folder: it must hold "
                        "host/NAME.h for each host header the module includes")
  endif()
  set(sources ${DX8_MODULE_SOURCES})
  file(GLOB module_headers ${CMAKE_SOURCE_DIR}/channel/*.h ${CMAKE_SOURCE_DIR}/plugin/*.h)
  foreach(file IN LISTS sources module_headers)
    file(STRINGS ${file} includes REGEX "^#include \"host/[a-z0-9_]+\\.h\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"(host/[a-z0-9_]+\\.h)\".*" "\\1" header "${line}")
      if(NOT EXISTS ${folder}/${header})
        file(RELATIVE_PATH from ${CMAKE_SOURCE_DIR} ${file})
        message(FATAL_ERROR "The host headers folder ${folder} has no ${header}, which ${from} includes")
      endif()
    endforeach()
  endforeach()
  # host/platform/ is the module's own, whatever the host's folder holds: it
  # comes first, through a folder that holds nothing else.
  set(platform_root ${CMAKE_CURRENT_BINARY_DIR}/${target}_platform)
  file(MAKE_DIRECTORY ${platform_root}/host)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/host/platform ${platform_root}/host/platform
       COPY_ON_ERROR SYMBOLIC)
  target_include_directories(${target} BEFORE PRIVATE ${platform_root} ${folder})
  dx8_host_vector_type(${target} "${platform_root};${folder}")
endfunction()

# Whether the host's headers declare D3DXVECTOR3 themselves (a host that takes
# it from the Direct3D helper header does), found by compiling
# host/value_channels.h from INCLUDE_DIRS without the module's own
# declaration. When they do, TARGET is built with
# DX8_HOST_DECLARES_D3DXVECTOR3 and the module's platform layer leaves the
# type to them (host/platform/d3d8_types.h).
function(dx8_host_vector_type target include_dirs)
  list(APPEND include_dirs ${CMAKE_SOURCE_DIR})
  if(DX8_MSVC_ABI)
    list(PREPEND include_dirs ${CMAKE_SOURCE_DIR}/host/platform/msvc)
  endif()
  # Compiled only: the probe has no program around it.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  try_compile(declared SOURCE_FROM_CONTENT host_vector_probe.cpp
    "#include \"host/value_channels.h\"\nD3DXVECTOR3 probe;\nstatic_assert(sizeof(probe) == 12);\n"
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${include_dirs}"
    COMPILE_DEFINITIONS -DDX8_HOST_DECLARES_D3DXVECTOR3
    CXX_STANDARD 17
    NO_CACHE)
  if(declared)
    message(STATUS "${target}: the host's headers declare D3DXVECTOR3; the module takes theirs")
    # Public: a consumer of the exported class compiles its header with the same type.
    target_compile_definitions(${target} PUBLIC DX8_HOST_DECLARES_D3DXVECTOR3)
  endif()
endfunction()
