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

// A missing block is no fault. The copy carries no size: a block of another
// width than the member is the host's to refuse before the load.
void LoadBlock(QorFileLoader& loader, const char* tag, void* member) {
    Tag text(tag);
    if (loader.GetInfoIfTag(text.chars)) {
        loader.CopyTagDataToPointer(member);
    }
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
    LoadBlock(loader, "MATV", &material);
    LoadBlock(loader, "MATF", &textureBlendFactor);
    LoadBlock(loader, "MADA", &alphaDiffuse);
    return true;
}
