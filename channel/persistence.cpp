// Saving and loading a material channel: the base data, then three blocks.

#include <cstring>

#include "channel/material_channel.h"
#include "host/file_io.h"

namespace {

struct Tag {
    explicit Tag(const char* text) { std::memcpy(chars, text, sizeof chars); }
    char chars[5];  // four characters and the NUL
};

void SaveBlock(QorFileSaver& saver, const char* tag, const void* data, unsigned long size) {
    // The saver's answers are not looked at; a failing saver is the host's
    // to report.
    saver.SaveTag(tag);
    saver.SaveBlockSize(size);
    saver.SaveDataToFile(data, size);
}

// A missing block is no fault; a block of the wrong size is, and is not copied.
bool LoadBlock(QorFileLoader& loader, const char* tag, void* member, unsigned long width) {
    Tag text(tag);
    if (!loader.GetInfoIfTag(text.chars)) {
        return true;
    }
    return loader.CopyTagDataToPointer(member, width);
}

}  // namespace

bool Mev_DX8_MaterialChannel::SaveChannel(QorFileSaver& saver) {
    if (!Qor_Channel::SaveChannel(saver)) {
        return false;
    }
    SaveBlock(saver, "MATV", &material, sizeof material);
    SaveBlock(saver, "MATF", &textureBlendFactor, sizeof textureBlendFactor);
    SaveBlock(saver, "MADA", &alphaDiffuse, sizeof alphaDiffuse);
    return true;
}

bool Mev_DX8_MaterialChannel::LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) {
    if (!Qor_Channel::LoadChannel(loader, group)) {
        return false;
    }
    // Every block is looked for even after a damaged one.
    const bool materialIntact = LoadBlock(loader, "MATV", &material, sizeof material);
    const bool factorIntact =
        LoadBlock(loader, "MATF", &textureBlendFactor, sizeof textureBlendFactor);
    const bool alphaIntact = LoadBlock(loader, "MADA", &alphaDiffuse, sizeof alphaDiffuse);
    return materialIntact && factorIntact && alphaIntact;
}
