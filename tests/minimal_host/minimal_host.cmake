# dx8_module_against_minimal_host(TARGET [VECTOR_FROM_HOST]): a compile-only
# object library of the module's sources built against the minimal host
# headers of this folder. Its only include directory is a tree made here in
# the build folder, which holds the module's sources, its own platform layer
# (host/platform) and the minimal headers in place of all of host/ (their
# guids.h holds the host's types only), so that a module source including
# anything else of host/ fails to compile.
#
# VECTOR_FROM_HOST: the host's headers declare D3DXVECTOR3 themselves, as a
# host that takes it from the Direct3D helper header does
# (vector_host/host/), and the module must take theirs.
set(dx8_minimal_host_dir ${CMAKE_CURRENT_LIST_DIR})

function(dx8_module_against_minimal_host target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "VECTOR_FROM_HOST" "" "")
  set(tree ${CMAKE_CURRENT_BINARY_DIR}/${target}_include)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree}/host)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/channel ${tree}/channel SYMBOLIC)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/plugin ${tree}/plugin SYMBOLIC)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/host/platform ${tree}/host/platform SYMBOLIC)
  file(GLOB headers CONFIGURE_DEPENDS ${dx8_minimal_host_dir}/host/*.h)
  if(arg_VECTOR_FROM_HOST)
    file(GLOB overlay CONFIGURE_DEPENDS ${dx8_minimal_host_dir}/vector_host/host/*.h)
    foreach(header IN LISTS overlay)
      get_filename_component(name ${header} NAME)
      list(FILTER headers EXCLUDE REGEX "/${name}$")
    endforeach()
    list(APPEND headers ${overlay})
  endif()
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${tree}/host/${name} SYMBOLIC)
  endforeach()

  add_library(${target} OBJECT ${DX8_MODULE_SOURCES})
  target_include_directories(${target} PRIVATE ${tree})
  target_compile_definitions(${target} PRIVATE MEV_BUILDING_PLUGIN)
  # The same finding as for a real host's headers (cmake/module_target.cmake);
  # each variant must come out as it is meant to.
  dx8_host_vector_type(${target} ${tree})
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  if(arg_VECTOR_FROM_HOST AND NOT "DX8_HOST_DECLARES_D3DXVECTOR3" IN_LIST definitions)
    message(FATAL_ERROR "${target}: the host's own D3DXVECTOR3 was not found")
  elseif(NOT arg_VECTOR_FROM_HOST AND "DX8_HOST_DECLARES_D3DXVECTOR3" IN_LIST definitions)
    message(FATAL_ERROR "${target}: a D3DXVECTOR3 of the host's was found where it has none")
  endif()
endfunction()
