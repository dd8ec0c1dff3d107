#!/usr/bin/env bash
# The main job: installs what is missing, builds the native and the Windows
# build, and runs qorhost on the default scene: describe the module, render
# three frames, draw the preview and a material sheet through Wine's
# Direct3D 8, save the scene and dump it, validate the module in both builds.
# Then builds the module a host built the platform's usual way loads (the
# MSVC-ABI build) and runs its ABI check program. Ends by saying where the two
# pictures and that module are.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/wine-session.sh

scripts/install-deps.sh

echo "==== native build"
cmake --preset native
cmake --build --preset native
native=build/native/bin

echo "==== Windows build"
cmake --preset windows
start_wine_session build/windows
cmake --build --preset windows
windows=build/windows/bin

echo "==== the module"
"$native/qorhost" describe

echo "==== render, three frames"
"$native/qorhost" render --frames 3

echo "==== preview, through Wine's Direct3D 8"
picture=build/preview.png
wine "$windows/qorhost.exe" preview -o "$picture"

echo "==== a material sheet beside it: power across, specular down"
sheet=build/sheet.png
# The sheet's defaults are the main job's: power 5, 20, 80 across, specular
# 0, 0.5, 1 down, on a diffuse of 0.5, 0.1, 0.1.
wine "$windows/qorhost.exe" sheet -o "$sheet"

echo "==== save the scene and dump it"
scene=build/default-scene.qsc
"$native/qorhost" save "$scene"
"$native/qorhost" dump "$scene"

echo "==== validate the module, natively and as the Windows DLL"
"$native/qorhost" validate "$native/376A9C13-8D66-49EC-BAE5-D59BE13BC519.so"
wine "$windows/qorhost.exe" validate "$windows/376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll"

echo "==== the module to ship: the MSVC-ABI build, and its ABI check under Wine"
cmake --preset windows-msvc
cmake --build --preset windows-msvc
msvc=build/windows-msvc/bin
wine "$msvc/abi_check.exe"

echo "==== done"
echo "The preview of the default material is $PWD/$picture"
echo "The sheet of power and specular is $PWD/$sheet"
echo "Other previews and sheets: scripts/qorhost-windows.sh preview|sheet ... (qorhost help preview)"
echo "The module to ship to a host is $PWD/$msvc/376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll"
