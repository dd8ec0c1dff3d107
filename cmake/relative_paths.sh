#!/usr/bin/env bash
# relative_paths.sh SOURCE_DIR BUILD_DIR SOURCE_FROM_BUILD COMMAND [ARGUMENT...]
#
# Runs COMMAND (a compiler or linker of the MSVC-ABI build, from the build
# folder) with each mention of BUILD_DIR in its arguments written as "." and
# each of SOURCE_DIR as SOURCE_FROM_BUILD, the path from the build folder to
# the sources. The compiler records its whole command line in the debug
# information (the build record of each object) and the linker its own in
# the .pdb; with relative paths both are the same whichever folder holds the
# clone, as long as the build folder lies at the same place inside it.
set -euo pipefail
source_dir=$1
build_dir=$2
source_from_build=$3
shift 3
arguments=()
for argument in "$@"; do
  argument=${argument//"$build_dir"/.}
  arguments+=("${argument//"$source_dir"/"$source_from_build"}")
done
exec "${arguments[@]}"
