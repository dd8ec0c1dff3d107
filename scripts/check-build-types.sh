#!/usr/bin/env bash
# Configures and builds every build type (Debug, Release, RelWithDebInfo,
# MinSizeRel) with each toolchain from a plain configure, without presets,
# warnings as errors, all at once; runs nothing. Each build goes to
# build/types/<toolchain>-<type>; a failing one prints the end of its log.
#
#   scripts/check-build-types.sh [--with-tests] [--types T1,T2...] [TOOLCHAIN...]
#
# TOOLCHAIN: gcc (native g++), clang (native clang++), mingw (the Windows
# build), msvc (the MSVC-ABI build: clang for i686-pc-windows-msvc and
# lld-link); gcc, mingw and msvc unless named. --types builds only the named
# types (the test command leaves out RelWithDebInfo, which its preset builds
# already build with the same flags).
#
# What a type changes is how the compiler optimises and what it warns about
# then, and what ships is the module and its host library: so each build
# makes those two (the targets dx8_material and refhost), not the tools. The
# MSVC-ABI build is built whole: it is only the module, its small host
# library and the check program. --with-tests builds everything, the tests,
# the benchmarks and their broken modules included. JOBS (default: the
# number of processors) is shared among the builds.
set -euo pipefail
cd "$(dirname "$0")/.."

with_tests=OFF
types=(Debug Release RelWithDebInfo MinSizeRel)
while [ $# -gt 0 ]; do
  case "$1" in
    --with-tests) with_tests=ON ;;
    --types)
      IFS=, read -r -a types <<<"${2:?--types needs a list such as Debug,Release}"
      shift
      ;;
    --*) echo "error: unknown option \"$1\" (--with-tests, --types)" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
for type in "${types[@]}"; do
  case "$type" in
    Debug | Release | RelWithDebInfo | MinSizeRel) ;;
    *) echo "error: unknown build type \"$type\" (Debug, Release, RelWithDebInfo or MinSizeRel)" >&2; exit 2 ;;
  esac
done
toolchains=("$@")
if [ ${#toolchains[@]} -eq 0 ]; then
  toolchains=(gcc mingw msvc)
fi

builds=()
for toolchain in "${toolchains[@]}"; do
  case "$toolchain" in
    gcc | clang | mingw | msvc) ;;
    *) echo "error: unknown toolchain \"$toolchain\" (gcc, clang, mingw or msvc)" >&2; exit 2 ;;
  esac
  for type in "${types[@]}"; do
    builds+=("$toolchain-$type")
  done
done
# With fewer jobs than builds, that many builds run at a time, each on one
# job; with more, all run at once and share the jobs.
jobs=${JOBS:-$(nproc)}
at_once=$((jobs < ${#builds[@]} ? jobs : ${#builds[@]}))
per_build=$((jobs / at_once))

build_one() {
  local name=$1 toolchain=${1%%-*} type=${1#*-}
  local dir=build/types/$name
  local options=(-G Ninja -DCMAKE_BUILD_TYPE="$type" -DDX8_WARNINGS_AS_ERRORS=ON
    -DDX8_BUILD_TESTS="$with_tests" -DDX8_BUILD_BENCHMARKS="$with_tests")
  case "$toolchain" in
    gcc) options+=(-DCMAKE_CXX_COMPILER=g++) ;;
    clang) options+=(-DCMAKE_CXX_COMPILER=clang++) ;;
    mingw) options+=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake") ;;
    msvc) options+=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/clang-msvc-i686.cmake") ;;
  esac
  local targets=()
  if [ "$with_tests" = OFF ] && [ "$toolchain" != msvc ]; then
    targets=(--target dx8_material refhost)
  fi
  mkdir -p "$dir"
  {
    cmake -S . -B "$dir" "${options[@]}" && cmake --build "$dir" -j"$per_build" "${targets[@]}"
  } >"$dir/check.log" 2>&1
}

failed=()
running=()
finish_oldest() {
  local build=${running[0]%%:*} pid=${running[0]#*:}
  running=("${running[@]:1}")
  if wait "$pid"; then
    echo "built: $build"
  else
    failed+=("$build")
  fi
}
for build in "${builds[@]}"; do
  [ ${#running[@]} -ge "$at_once" ] && finish_oldest
  build_one "$build" &
  running+=("$build:$!")
done
while [ ${#running[@]} -gt 0 ]; do
  finish_oldest
done
for build in "${failed[@]}"; do
  echo "==== $build failed; the end of build/types/$build/check.log:" >&2
  tail -n 30 "build/types/$build/check.log" >&2
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "error: ${#failed[@]} of ${#builds[@]} builds failed: ${failed[*]}" >&2
  exit 1
fi
echo "all ${#builds[@]} builds built (${toolchains[*]}; ${types[*]}; tests $with_tests)"
