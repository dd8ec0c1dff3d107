// Saves the scene of the tests' small world (MaterialWorld) to the path it is
// given, with one call of the host library's save: the program a test stops
// part way through its save, with io_fault_shim.cpp in front of it, to see
// what a save killed there leaves on disk.
//
//   save_scene PATH   exit status 0 when the scene was saved; 1, with the
//                     reason on stderr, when it was not; 2 for a wrong call

#include <cstdio>
#include <string>

#include "refhost/scene/scene_file.h"
#include "tests/support/material_world.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_scene PATH\n");
        return 2;
    }
    MaterialWorld world;
    world.host.Calls().Stop();
    std::string error;
    if (!refhost::SaveScene(world.host, argv[1], &error)) {
        std::fprintf(stderr, "save_scene: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
