# The compile and link options every target of the build shares: warnings,
# and the sanitizers when DX8_SANITIZE names some.

# For C++ only: the Windows builds also compile resource scripts.
if(DX8_CL_OPTIONS)
  # /W4 is what cl.exe's users call all warnings (/Wall would be every
  # warning the compiler has, most of them about the platform's headers).
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:/W4>)
  if(DX8_WARNINGS_AS_ERRORS)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:/WX>)
  endif()
else()
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>
                      $<$<COMPILE_LANGUAGE:CXX>:-Wpedantic>)
  if(DX8_WARNINGS_AS_ERRORS)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Werror>)
  endif()
endif()

# A sanitized build stops at the first report, keeps frame pointers for the
# stacks it prints, and is optimised a little so that it runs the suites in
# reasonable time.
if(DX8_SANITIZE)
  if(DX8_MSVC_ABI)
    message(FATAL_ERROR "DX8_SANITIZE: the build in the platform's C++ ABI has no sanitizer runtime")
  endif()
  add_compile_options(-fsanitize=${DX8_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=${DX8_SANITIZE})
endif()
# Every source of a fuzzing build is instrumented for coverage; only the
# fuzz targets link libFuzzer's main (fuzz/).
if(DX8_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# On 32-bit x86 the host side (the host library, the programs that drive the
# module) moves floats through SSE registers, never through the x87 unit,
# whose load quiets a signalling NaN: what it hands the module and what it
# reads back keep every bit, as in a host built the platform's usual way
# (its compiler's default). The module itself is built as it ships.
function(dx8_keep_float_bits target)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    if(DX8_CL_OPTIONS)
      target_compile_options(${target} PRIVATE /arch:SSE2)
    else()
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
    endif()
  endif()
endfunction()

# Calls a shared library makes to its own functions go straight to them, and
# may be inlined, on ELF as in a Windows DLL: without this, GCC keeps every
# exported function open to interposition, calling it through the PLT.
function(dx8_no_interposition target)
  if(NOT WIN32 AND NOT DX8_CL_OPTIONS AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "SHARED_LIBRARY")
      target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
    endif()
  endif()
endfunction()
