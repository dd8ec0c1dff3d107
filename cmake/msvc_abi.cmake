# What every binary of the build in the platform's usual C++ ABI shares: no
# C++ standard library (the standard headers come from host/platform/msvc/,
# the few runtime functions from msvc/runtime/), import
# libraries made from the .def files in cmake/imports/, and the host library
# the module binds to. See docs/msvc-abi.md.

# The shim goes before every other include directory.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/host/platform/msvc)
# What the platform's compiler emits by default, each kept or left out on
# purpose (docs/msvc-abi.md):
#   - stack cookies (/GS) are kept: the runtime provides the cookie, its
#     check and its set-up at each entry point, and a load configuration
#     that names the cookie (msvc/runtime/stack_cookie.cpp,
#     load_config.cpp);
#   - exceptions are off (/EHs-c-): the interface between host and module
#     throws nothing, so no binary has an exception frame or refers to the
#     C runtime's frame handler;
#   - run-time type information is kept (/GR): a host that asks typeid or
#     dynamic_cast of a channel reads it through the channel's table;
#   - a pure virtual call reaches the runtime's _purecall;
#   - Control Flow Guard is on (/guard:cf): each indirect call goes through
#     the check the load configuration names;
#   - SSE2 (/arch:SSE2, cl.exe's default for 32-bit x86): float math in SSE
#     registers, and records copied in 16-byte moves.
if(DX8_CL_OPTIONS)
  # CMake's default /EHsc would turn exceptions back on.
  string(REPLACE "/EHsc" "" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
  # The run-time checks of Debug (/RTC1) call the C runtime's _RTC_ functions,
  # which no binary here links; the suites check the same code at every type.
  foreach(config DEBUG RELWITHDEBINFO RELEASE MINSIZEREL)
    string(REGEX REPLACE "/RTC[1csu]+" "" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
  # /Zl: the objects name no C runtime library for the linker to add.
  add_compile_options(/GS /EHs-c- /GR /Zl /guard:cf /arch:SSE2)
  # No default libraries: every binary links exactly what it names.
  # /MANIFEST:NO: see below.
  add_link_options(/NODEFAULTLIB /MANIFEST:NO)
  # CMake's /INCREMENTAL would pad the binaries with jump thunks for a
  # relink that never comes.
  add_link_options(/INCREMENTAL:NO)
else()
  # -fstack-protector-strong is clang's /GS in this ABI: the same cookie and
  # check, in the same functions.
  # -cfguard is clang's /guard:cf: each indirect call checked, each address-taken
  # function listed.
  # -msse2 is cl.exe's /arch:SSE2.
  add_compile_options(-fno-exceptions -frtti -fstack-protector-strong "SHELL:-Xclang -cfguard"
                      -msse2)
endif()

# SafeSEH: the linker makes the table of safe exception handlers, empty
# here, and marks each binary as having none.
# The debug directory of each binary names its .pdb by file name alone, as
# the debugger looks for it beside the binary or on a symbol path, so no
# build folder is written into what ships.
add_link_options(LINKER:/SAFESEH LINKER:/PDBALTPATH:%_PDB%)
# Each function and datum in a section of its own (/Gy /Gw), and the linker
# drops what nothing refers to and folds identical code (/OPT:REF,ICF), as the
# platform's release builds do: /DEBUG alone would keep all of it, so the
# module would carry the whole runtime (a program's entry point, memmove,
# strcmp, ...) whether it calls it or not.
if(DX8_CL_OPTIONS)
  add_compile_options(/Gy /Gw)
else()
  add_compile_options(-ffunction-sections -fdata-sections)
endif()
add_link_options(LINKER:/OPT:REF LINKER:/OPT:ICF)
# Control Flow Guard: the linker marks each binary (GUARD_CF) and writes the
# table of valid call targets, which the load configuration names
# (msvc/runtime/load_config.cpp).
add_link_options(LINKER:/guard:cf)
# The guard's check pointer (.00cfg) and the static initializers (.CRT) are
# read-only data: merged into .rdata, as the platform's linker does, they
# cost no section of their own.
add_link_options(LINKER:/merge:.00cfg=.rdata LINKER:/merge:.CRT=.rdata)

# Reproducible: the same sources give the same DLL and .pdb byte for byte,
# whichever folders the clone and the build lie in. The objects and the
# image carry no time (/Brepro: the image's time stamp and the .pdb's GUID
# are a hash of their contents), and the debug information names the
# source and build folders by fixed names, DX8_DEBUG_SOURCE_ROOT and
# DX8_DEBUG_BUILD_ROOT; a debugger is told the real folders (a source path)
# as with any build from another machine.
set(DX8_DEBUG_SOURCE_ROOT "C:/dx8_material/source")
set(DX8_DEBUG_BUILD_ROOT "C:/dx8_material/build")
set(dx8_path_maps
  -fdebug-prefix-map=${CMAKE_SOURCE_DIR}=${DX8_DEBUG_SOURCE_ROOT}
  -fdebug-prefix-map=${CMAKE_BINARY_DIR}=${DX8_DEBUG_BUILD_ROOT}
  -ffile-compilation-dir=${DX8_DEBUG_BUILD_ROOT})
if(CMAKE_CXX_COMPILER_ID STREQUAL "MSVC")
  # cl.exe: /pathmap maps the folders; SHA-256 source hashes (/ZH:SHA_256).
  add_compile_options(/Brepro /pathmap:${CMAKE_SOURCE_DIR}=${DX8_DEBUG_SOURCE_ROOT}
                      /pathmap:${CMAKE_BINARY_DIR}=${DX8_DEBUG_BUILD_ROOT} /ZH:SHA_256)
elseif(DX8_CL_OPTIONS)
  list(TRANSFORM dx8_path_maps PREPEND /clang:)
  add_compile_options(/Brepro ${dx8_path_maps})
else()
  add_compile_options(-mno-incremental-linker-compatible ${dx8_path_maps})
endif()
add_link_options(LINKER:/Brepro)
# The compiler and the linker record their command lines too, which name the
# folders; they are run with those paths made relative (cmake/relative_paths.sh).
file(RELATIVE_PATH dx8_source_from_build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/$" "" dx8_source_from_build "${dx8_source_from_build}")
if(dx8_source_from_build STREQUAL "")
  set(dx8_source_from_build .)
endif()
# The launcher is a shell script: on a Windows machine, which has none, the
# build is made without it (and its command lines keep their folders).
foreach(launcher CMAKE_CXX_COMPILER_LAUNCHER CMAKE_CXX_LINKER_LAUNCHER)
  if(NOT ${launcher} AND CMAKE_HOST_UNIX)
    set(${launcher} ${CMAKE_SOURCE_DIR}/cmake/relative_paths.sh ${CMAKE_SOURCE_DIR}
                    ${CMAKE_BINARY_DIR} ${dx8_source_from_build})
  endif()
endforeach()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "MSVC")
  # lld-link makes the relative paths of objects and libraries absolute
  # against this folder in place of the build folder.
  add_link_options(LINKER:/pdbsourcepath:${DX8_DEBUG_BUILD_ROOT})
endif()

# CMake's link rules for this compiler embed a manifest after the toolchain's
# /manifest:no. A DLL needs none (it asks for no side-by-side assembly and
# no privileges), so the rules lose that flag and the files carry only their
# version resource.
foreach(rule CMAKE_CXX_CREATE_SHARED_LIBRARY CMAKE_CXX_CREATE_SHARED_MODULE CMAKE_CXX_LINK_EXECUTABLE)
  string(REPLACE "-Xlinker /MANIFEST:EMBED" "" ${rule} "${${rule}}")
endforeach()

# The C runtime a compiler in this ABI would select: none is linked. With
# cl-style options the static one is named (/MT), so that the platform's own
# headers declare the C functions as plain functions, which the runtime here
# defines, and not as imports (/MD); /Zl keeps its library out of the
# objects. clang++ selects none.
if(DX8_CL_OPTIONS)
  set(CMAKE_MSVC_RUNTIME_LIBRARY MultiThreaded)
else()
  set(CMAKE_MSVC_RUNTIME_LIBRARY "")
endif()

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
  # cl.exe keeps SSE registers for floats and needs none of this.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    if(DX8_CL_OPTIONS)
      set(optimised "/O1;/Ob2")
    else()
      set(optimised -O1)
    endif()
    set_source_files_properties(${CMAKE_SOURCE_DIR}/channel/value_access.cpp
      TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Debug>:${optimised}>")
  endif()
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

