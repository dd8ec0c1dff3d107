# dx8_module_against_minimal_host(TARGET): a compile-only object library of
# the module's sources built against the minimal host headers of this
# folder. Its only include directory is a tree made here in the build
# folder, which holds the module's sources, its own platform layer
# (host/platform, host/guids.h) and the minimal headers in place of the rest
# of host/, so that a module source including anything else of host/ fails
# to compile.
set(dx8_minimal_host_dir ${CMAKE_CURRENT_LIST_DIR})

function(dx8_module_against_minimal_host target)
  set(tree ${CMAKE_CURRENT_BINARY_DIR}/${target}_include)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree}/host)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/channel ${tree}/channel SYMBOLIC)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/plugin ${tree}/plugin SYMBOLIC)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/host/platform ${tree}/host/platform SYMBOLIC)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/host/guids.h ${tree}/host/guids.h SYMBOLIC)
  file(GLOB headers CONFIGURE_DEPENDS ${dx8_minimal_host_dir}/host/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${tree}/host/${name} SYMBOLIC)
  endforeach()

  add_library(${target} OBJECT ${DX8_MODULE_SOURCES})
  target_include_directories(${target} PRIVATE ${tree})
  target_compile_definitions(${target} PRIVATE MEV_BUILDING_PLUGIN)
endfunction()
