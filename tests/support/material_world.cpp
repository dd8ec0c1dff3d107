/*
 * Builds the world in a fixed order: host, channel, inputs if wanted, then the journal, so that by
 * default the journal holds nothing of the building. JournalText turns the lines taken from it
 * into text for failure messages.
 */
#include "tests/support/material_world.h"

#include <gtest/gtest.h>

#include "plugin/entry_points.h"

namespace {

Mev_DX8_MaterialChannel* Construct(refhost::Host& host, bool journal) {
    // Must come before InitDLL, or the calls the channel makes while being constructed would be
    // missed.
    if (journal) {
        host.Calls().Start();
    }
    return static_cast<Mev_DX8_MaterialChannel*>(host.Adopt(InitDLL(), *GetType()));
}

}  // namespace

MaterialWorld::MaterialWorld(WorldOptions options)
    : host(refhost::HostOptions{options.graphicsChannel, options.device}),
      channel(Construct(host, options.journalConstruction)) {
    if (options.inputs) {
        std::string error;
        // A failure here does not stop the constructor. The casts below are unchecked: slots 0 to
        // 2 must hold vectors and 3 to 5 single values.
        EXPECT_TRUE(host.CreateInputs(*channel, &error)) << error;
        diffuse = static_cast<hostlib::HeldVector*>(channel->LinkedChild(0));
        emissive = static_cast<hostlib::HeldVector*>(channel->LinkedChild(1));
        specular = static_cast<hostlib::HeldVector*>(channel->LinkedChild(2));
        power = static_cast<hostlib::HeldValue*>(channel->LinkedChild(3));
        alphaDiffuse = static_cast<hostlib::HeldValue*>(channel->LinkedChild(4));
        textureBlendFactor = static_cast<hostlib::HeldValue*>(channel->LinkedChild(5));
    }
    host.Calls().Start();
}

std::vector<std::string> MaterialWorld::TakeJournal() { return host.Calls().Take(); }

std::string JournalText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}
