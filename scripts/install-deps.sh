#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need, only if any is
# missing. Needs root (apt-get) on a fresh machine; does nothing otherwise.
set -euo pipefail

packages=(
  # native build, tests, analysis and measurement
  cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest
  libbenchmark-dev valgrind clang-tidy clang-format cppcheck
  # the Windows build and running it under Wine, with a display for Direct3D
  g++-mingw-w64-i686 wine wine32:i386 xvfb xauth libgl1-mesa-dri
  # what Wine's Direct3D and X11 driver load at run time; only recommended by
  # Wine's packages, so named here
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libxrender1:i386 libxrandr2:i386
  libxi6:i386 libxcursor1:i386 libxcomposite1:i386 libxinerama1:i386 libxxf86vm1:i386
  libxfixes3:i386
  # the preview's PNG writer and the sheet's labels (stb_easy_font)
  libstb-dev
  # the MSVC-ABI build: clang's linker and LLVM's tools (llvm-dlltool,
  # llvm-rc, llvm-objdump, llvm-readobj), and Wine's Windows, C runtime and
  # Direct3D 8 headers
  lld llvm libwine-dev
  # the checks of the module file's PE facts (Control Flow Guard), with the
  # system's python3
  python3-pefile
  # the command-line parser of qorhost and its JSON writer (header-only)
  libcli11-dev nlohmann-json3-dev
  # groff, which the tests render qorhost's manual page with
  groff-base
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "Nothing to install: all ${#packages[@]} packages are already installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "error: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
