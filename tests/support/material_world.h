// The small world most tests need: a reference host, one material channel
// made by InitDLL, and (on request) its six inputs created from its
// declarations. The journal is started only once the world is built.
#pragma once

#include <string>
#include <vector>

#include "channel/material_channel.h"
#include "hostlib/value_inputs.h"
#include "refhost/host/host.h"
#include "tests/behaviour/behaviour_checks.h"

struct WorldOptions {
    bool graphicsChannel = true;
    bool device = true;
    bool inputs = true;
    // The journal records from before InitDLL on, not from the world's end.
    bool journalConstruction = false;
};

// Its inputs (MaterialInputs): those the host created, whether linked or
// not; null without inputs.
class MaterialWorld : public behaviour::MaterialInputs {
public:
    explicit MaterialWorld(WorldOptions options = WorldOptions());

    // The journal lines since the last call (or since the world was built).
    std::vector<std::string> TakeJournal();

    // Unlinks the input in slot (the host still owns it).
    void EmptySlot(int slot) { channel->LinkChild(slot, nullptr); }
    // Starts the next frame of the host.
    void NextFrame() { host.BeginFrame(); }

    refhost::Host host;
    Mev_DX8_MaterialChannel* channel;  // owned by host
};

// Renders a vector of journal lines one a line, for failure messages.
std::string JournalText(const std::vector<std::string>& lines);
