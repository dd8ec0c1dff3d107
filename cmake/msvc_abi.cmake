# What every binary of the build in the platform's usual C++ ABI shares: no
# C++ standard library (the standard headers come from host/platform/msvc/,
# the few runtime functions from host/platform/msvc/runtime/), import
# libraries made from the .def files in cmake/imports/, and the host library
# the module binds to. See docs/msvc-abi.md.

# The shim goes before every other include directory.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/host/platform/msvc)
# The interface between host and module throws nothing (docs/msvc-abi.md).
# Run-time type information is kept: the platform's compiler emits it by
# default, and a host that asks typeid or dynamic_cast of a channel reads it
# through the channel's table.
add_compile_options(-fno-exceptions -frtti)

# CMake's link rules for this compiler embed a manifest after the toolchain's
# /manifest:no. A DLL needs none (it asks for no side-by-side assembly and
# no privileges), so the rules lose that flag and the files carry only their
# version resource.
foreach(rule CMAKE_CXX_CREATE_SHARED_LIBRARY CMAKE_CXX_CREATE_SHARED_MODULE CMAKE_CXX_LINK_EXECUTABLE)
  string(REPLACE "-Xlinker /MANIFEST:EMBED" "" ${rule} "${${rule}}")
endforeach()

# ---- Import libraries, from the .def files that name what is imported ----
set(dx8_import_dir ${CMAKE_BINARY_DIR}/imports)
foreach(dll kernel32 user32 d3d8)
  set(def ${CMAKE_SOURCE_DIR}/cmake/imports/${dll}.def)
  set(lib ${dx8_import_dir}/${dll}.lib)
  # -k: the names are imported without their stdcall @N.
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dx8_import_dir}
    COMMAND ${CMAKE_DLLTOOL} -m i386 -k -d ${def} -l ${lib}
    DEPENDS ${def}
    COMMENT "Import library ${dll}.lib")
  add_custom_target(${dll}_import_library DEPENDS ${lib})
  add_library(${dll}_imports INTERFACE)
  target_link_libraries(${dll}_imports INTERFACE ${lib})
  add_dependencies(${dll}_imports ${dll}_import_library)
endforeach()

# ---- The host library the module binds to ----
# The host's own import library when one is given; otherwise the stand-in's
# (msvc/abihost/, built as DX8_HOST_LIBRARY_NAME). By its file, not as a
# target: the installed package does not carry it, since a module that links
# the exported class links the host's own library too.
if(DX8_HOST_IMPORT_LIBRARY)
  if(NOT EXISTS ${DX8_HOST_IMPORT_LIBRARY})
    message(FATAL_ERROR "DX8_HOST_IMPORT_LIBRARY: no file ${DX8_HOST_IMPORT_LIBRARY}")
  endif()
  set(DX8_HOST_IMPORT_LIBRARY_FILE ${DX8_HOST_IMPORT_LIBRARY})
else()
  set(DX8_HOST_IMPORT_LIBRARY_FILE $<TARGET_LINKER_FILE:abihost>)
endif()
if(NOT DX8_HOST_LIBRARY_NAME MATCHES "^[A-Za-z0-9_.-]+\\.dll$")
  message(FATAL_ERROR "DX8_HOST_LIBRARY_NAME: '${DX8_HOST_LIBRARY_NAME}' is not a DLL's file name (NAME.dll)")
endif()
string(REGEX REPLACE "\\.dll$" "" DX8_HOST_LIBRARY_BASENAME ${DX8_HOST_LIBRARY_NAME})

# What the module target needs in this ABI beyond the other builds
# (dx8_add_module calls it).
function(dx8_msvc_module_settings target)
  # In this ABI clang hands SetMaterialStruct's by-value vectors over as
  # separate floats and, without optimisation, copies each through the x87
  # unit on entry, which quiets a signalling NaN before the channel's own
  # bit-keeping copy runs. Optimised (-O1 and up, -Os) it reads them where
  # they lie, so the source that takes them is optimised a little in Debug too.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/channel/value_access.cpp
    TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS $<$<CONFIG:Debug>:-O1>)
endfunction()

# The DLL the module imports the host library from, for the checks of its
# imports: the stand-in's, or the one the given import library binds to (an
# import library's members are named after its DLL).
if(DX8_HOST_IMPORT_LIBRARY)
  find_program(DX8_LLVM_AR llvm-ar REQUIRED)
  execute_process(COMMAND ${DX8_LLVM_AR} t ${DX8_HOST_IMPORT_LIBRARY}
    OUTPUT_VARIABLE members RESULT_VARIABLE status)
  string(REGEX MATCH "[^\n/\\\\]+\\.[dD][lL][lL]" DX8_HOST_DLL "${members}")
  if(NOT status EQUAL 0 OR NOT DX8_HOST_DLL)
    message(FATAL_ERROR "DX8_HOST_IMPORT_LIBRARY: ${DX8_HOST_IMPORT_LIBRARY} is not an import library "
                        "(llvm-ar t names no DLL in it)")
  endif()
else()
  set(DX8_HOST_DLL ${DX8_HOST_LIBRARY_NAME})
endif()
