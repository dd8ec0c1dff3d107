#!/usr/bin/env bash
# The main job: installs what is missing, builds the native, the Windows and
# the MSVC-ABI build (the module a host built the platform's usual way loads,
# the DLL to ship), and runs qorhost on the default scene: describe the
# module to ship, render three frames, draw the preview and a material sheet
# with the DLL to ship through Wine's Direct3D 8, save the scene and dump it,
# validate the module in each build. Ends by saying where the two pictures
# and the DLL to ship are, and that the pictures were drawn with it.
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

echo "==== the module to ship: the MSVC-ABI build"
cmake --preset windows-msvc
cmake --build --preset windows-msvc
msvc=build/windows-msvc/bin
shipped=$msvc/376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll

echo "==== the module to ship, as qorhost.exe sees it through its bridge"
wine "$windows/qorhost.exe" describe "$shipped"

echo "==== render, three frames"
"$native/qorhost" render --frames 3

echo "==== preview of the module to ship, through Wine's Direct3D 8"
picture=build/preview.png
wine "$windows/qorhost.exe" preview "$shipped" -o "$picture"

echo "==== a material sheet of the module to ship beside it: power across, specular down"
sheet=build/sheet.png
# The sheet's defaults are the main job's: power 5, 20, 80 across, specular
# 0, 0.5, 1 down, on a diffuse of 0.5, 0.1, 0.1.
wine "$windows/qorhost.exe" sheet "$shipped" -o "$sheet"

echo "==== save the scene and dump it"
scene=build/default-scene.qsc
"$native/qorhost" save "$scene"
"$native/qorhost" dump "$scene"

echo "==== validate the module natively, as the GNU Windows DLL and as the DLL to ship"
"$native/qorhost" validate "$native/376A9C13-8D66-49EC-BAE5-D59BE13BC519.so"
wine "$windows/qorhost.exe" validate "$windows/376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll"
wine "$windows/qorhost.exe" validate "$shipped"

echo "==== the ABI check program on the DLL to ship"
wine "$msvc/abi_check.exe"

echo "==== done"
echo "The preview of the default material is $PWD/$picture"
echo "The sheet of power and specular is $PWD/$sheet"
echo "Both were drawn by the module to ship, $PWD/$shipped"
echo "Other previews and sheets: scripts/qorhost-windows.sh preview|sheet ... (qorhost help preview)"
