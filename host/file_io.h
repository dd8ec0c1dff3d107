// The scene file as a channel sees it: a saver that takes tagged blocks and a
// loader that finds them again. The encoding of tags and sizes is the host's.
#pragma once

#include <cstdint>

#include "host/platform/export.h"

class Qor_Channel;

class QOR_HOST_API QorFileSaver {
public:
    QorFileSaver() = default;
    QorFileSaver(const QorFileSaver&) = delete;
    QorFileSaver& operator=(const QorFileSaver&) = delete;
    virtual ~QorFileSaver();

    // One block is SaveTag, SaveBlockSize, then SaveDataToFile until the size
    // is filled. tag: four ASCII characters and a NUL. Non-zero: accepted.
    virtual int SaveTag(const char* tag) = 0;
    virtual int SaveBlockSize(unsigned long size) = 0;
    virtual int SaveDataToFile(const void* data, unsigned long size) = 0;

    // ---- Host library side. ----

    // The index under which channel is saved in this scene; -1 when it is
    // not part of it.
    virtual std::int32_t ChannelIndex(const Qor_Channel* channel) const = 0;
    // False once any write was refused.
    virtual bool Intact() const = 0;
};

class QOR_HOST_API QorFileLoader {
public:
    QorFileLoader() = default;
    QorFileLoader(const QorFileLoader&) = delete;
    QorFileLoader& operator=(const QorFileLoader&) = delete;
    virtual ~QorFileLoader();

    // True when the current channel has a block with this tag (four ASCII
    // characters and a NUL); the next CopyTagDataToPointer delivers it.
    virtual bool GetInfoIfTag(char* tag) = 0;
    // Copies the block found by the last GetInfoIfTag to destination, which
    // holds destinationSize bytes. A block of any other size is not copied:
    // the answer is false and the loader records the mismatch as an error.
    virtual bool CopyTagDataToPointer(void* destination, unsigned long destinationSize) = 0;

    // ---- Host library side. ----

    // The size of the block found by the last GetInfoIfTag; 0 when none.
    virtual unsigned long FoundBlockSize() const = 0;
};
