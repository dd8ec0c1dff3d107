// What the host library's QorFileSaver and QorFileLoader forward to. A
// saver or loader is a plain object holding one of these; the host's own
// writers and readers implement them, and the channel base reads what they
// add to the channel's view (a channel's index in the scene, the size of a
// found block).
#pragma once

#include <cstdint>

#include "host/platform/export.h"

class Qor_Channel;

// Takes the blocks one channel writes through QorFileSaver.
class QOR_HOST_API BlockSink {
public:
    BlockSink(const BlockSink&) = delete;
    BlockSink& operator=(const BlockSink&) = delete;
    virtual ~BlockSink() = default;

    // QorFileSaver::SaveTag, SaveBlockSize and SaveDataToFile, with the same
    // contracts and answers.
    virtual int WriteTag(const char* tag) = 0;
    virtual int WriteBlockSize(unsigned long size) = 0;
    virtual int WriteData(const void* data, unsigned long size) = 0;

    // The index under which channel is saved in this scene; -1 when it is
    // not part of it.
    virtual std::int32_t ChannelIndex(const Qor_Channel* channel) const = 0;
    // False once any write was refused.
    virtual bool Intact() const = 0;

protected:
    BlockSink() = default;
};

// Holds the blocks of the channel being loaded through QorFileLoader.
class QOR_HOST_API BlockSource {
public:
    BlockSource(const BlockSource&) = delete;
    BlockSource& operator=(const BlockSource&) = delete;
    virtual ~BlockSource() = default;

    // QorFileLoader::GetInfoIfTag and CopyTagDataToPointer, with the same
    // contracts. tag may be null (then false).
    virtual bool FindTag(const char* tag) = 0;
    virtual void CopyFound(void* destination) = 0;
    // The size of the block found by the last FindTag; 0 when none.
    virtual unsigned long FoundBlockSize() const = 0;

protected:
    BlockSource() = default;
};
