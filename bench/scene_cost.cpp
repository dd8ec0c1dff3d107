// What a scene costs per material channel, for scripts/scene-cost.sh.
//
// Builds a host of `count` material channels without inputs, then runs,
// each once and each inside a function of its own that callgrind is told
// to count: constructing `count` channels through InitDLL
// (scene_cost_construction), saving the scene to a file
// (scene_cost_save), loading that file into a fresh host (scene_cost_load)
// and listing it as qorhost dump does, its output thrown away
// (scene_cost_dump). Before it ends it checks that the load gave back the
// scene's channels, so that a broken load cannot pass for a cheap one.
//
//   scene_cost COUNT FOLDER     the scene file is written into FOLDER and
//                               removed; exit status 1 when a step fails

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "channel/material_channel.h"
#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/commands/command_line.h"
#include "tools/qorhost/commands/commands.h"

// Unmangled and never inlined, so that callgrind can be told where to count.
extern "C" __attribute__((noinline)) void scene_cost_construction(DllInterface** channels,
                                                                  long count) {
    for (long i = 0; i < count; ++i) {
        channels[i] = InitDLL();
    }
}

extern "C" __attribute__((noinline)) bool scene_cost_save(refhost::Host* host, const char* path,
                                                          std::string* error) {
    return refhost::SaveScene(*host, path, error);
}

extern "C" __attribute__((noinline)) bool scene_cost_load(refhost::Host* host, const char* path,
                                                          std::string* error) {
    return refhost::LoadScene(*host, path, error);
}

extern "C" __attribute__((noinline)) int scene_cost_dump(qorhost::CommandLine* line, int argc,
                                                         char** argv) {
    return line->Run(argc, argv);
}

namespace {

// A host of count material channels, each with a material of its own.
void FillScene(refhost::Host& host, long count) {
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    host.ReserveChannels(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        auto* channel =
            static_cast<Mev_DX8_MaterialChannel*>(host.Create(GetType()->typeGuid, nullptr));
        if (channel == nullptr) {
            std::fprintf(stderr, "error: channel %ld could not be created\n", i);
            std::exit(1);
        }
        channel->SetMaterialStruct({0.5f, 0.25f, 0.125f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
                                   static_cast<float>(i));
    }
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "error: %s\n", what.c_str());
    return 1;
}

// Construction: count channels made through InitDLL with a host current,
// then deleted, which is not counted.
bool Construct(long count) {
    refhost::Host host;
    std::vector<DllInterface*> channels(static_cast<std::size_t>(count));
    scene_cost_construction(channels.data(), count);
    bool made = true;
    for (DllInterface* channel : channels) {
        made = made && channel != nullptr;
        delete channel;
    }
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: scene_cost COUNT FOLDER (COUNT > 0)\n");
        return 2;
    }
    const std::string path =
        std::string(argv[2]) + "/scene_cost_" + std::to_string(::getpid()) + ".qsc";

    if (!Construct(count)) {
        return Fail("InitDLL answered null");
    }

    std::string error;
    {
        refhost::Host source;
        FillScene(source, count);
        if (!scene_cost_save(&source, path.c_str(), &error)) {
            return Fail(error);
        }
    }
    {
        refhost::Host target;
        target.RegisterType(*GetType(), [] { return InitDLL(); });
        const bool loaded = scene_cost_load(&target, path.c_str(), &error);
        if (!loaded) {
            std::remove(path.c_str());
            return Fail(error);
        }
        // The graphics channel and the scene's channels.
        if (target.Channels().size() != static_cast<std::size_t>(count) + 1) {
            std::remove(path.c_str());
            return Fail("the load gave " + std::to_string(target.Channels().size()) +
                        " channels, not " + std::to_string(count + 1));
        }
    }

    // The listing goes nowhere: what is counted is making it.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::remove(path.c_str());
        return Fail(std::string("cannot send standard output to /dev/null: ") +
                    std::strerror(errno));
    }
    qorhost::CommandLine line;
    qorhost::AddDumpCommand(line);
    std::string program = "qorhost";
    std::string command = "dump";
    std::string file = path;
    char* dumpArguments[] = {program.data(), command.data(), file.data(), nullptr};
    const int dumped = scene_cost_dump(&line, 3, dumpArguments);
    std::remove(path.c_str());
    if (dumped != 0) {
        return Fail("dump exited with " + std::to_string(dumped));
    }
    return 0;
}
