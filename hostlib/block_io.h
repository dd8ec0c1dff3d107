// What the host library's QorFileSaver and QorFileLoader forward to. A
// saver or loader is a plain object holding one of these; the host's own
// writers and readers implement them, and the channel base reads what they
// add to the channel's view (a channel's index in the scene, the size of a
// found block).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/platform/export.h"
#include "hostlib/text_line.h"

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
    // The file offset of the header of the block found by the last FindTag;
    // 0 when none.
    virtual std::size_t FoundBlockOffset() const = 0;

    // The links the channel's base data names, kept here by the base's
    // LoadChannel for the host to make once the channel has loaded: the
    // scene index of the input of each slot, -1 for none. Held by the
    // loader, not the channel, since only a load needs them, and for as
    // short as the load of one channel.
    static constexpr int kMostLinks = sizeof(void*) == 8 ? 6 : 8;  // as many as a channel has slots
    void KeepLinks(const std::int32_t* links, unsigned long count) {
        for (int slot = 0; slot < kMostLinks; ++slot) {
            links_[slot] = static_cast<unsigned long>(slot) < count ? links[slot] : -1;
        }
    }
    // -1 for a slot out of range or without a link.
    std::int32_t LoadedLink(int slot) const {
        return slot >= 0 && slot < kMostLinks ? links_[slot] : -1;
    }

    // Told by the base's LoadChannel when it answers false for want of
    // memory, not for the bytes it read, so that the host can say which.
    void NoteOutOfRoom() { outOfRoom_ = true; }
    bool RanOutOfRoom() const { return outOfRoom_; }

    // What in the base data the base's LoadChannel refused, noted by it as
    // it answers false, with the block found last (its size and offset) and,
    // for the links, how many bytes the channel's slots take at most.
    enum class BaseFault { kNone, kNoName, kNameNotText, kNoLinks, kTooManyLinks };
    void NoteBaseFault(BaseFault fault, unsigned long widest) {
        baseFault_ = fault;
        faultSize_ = fault == BaseFault::kNone ? 0 : FoundBlockSize();
        faultOffset_ = fault == BaseFault::kNone ? 0 : FoundBlockOffset();
        faultWidest_ = widest;
    }
    BaseFault NotedBaseFault() const { return baseFault_; }
    // The noted fault in words, as a host tells why a channel did not load
    // ("block \"NAME\" at offset 30 holds 0 bytes, ..."); "its LoadChannel
    // answered false" when the base noted none.
    TextLine& AddBaseFault(TextLine& line) const;

protected:
    BlockSource()
        : links_{},
          outOfRoom_(false),
          baseFault_(BaseFault::kNone),
          faultSize_(0),
          faultOffset_(0),
          faultWidest_(0) {
        for (std::int32_t& link : links_) {
            link = -1;
        }
    }

private:
    std::int32_t links_[kMostLinks];
    bool outOfRoom_;
    BaseFault baseFault_;
    unsigned long faultSize_;
    std::size_t faultOffset_;
    unsigned long faultWidest_;
};
