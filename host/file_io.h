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

    // True when the current channel has a block with this tag (four ASCII
    // characters and a NUL); the next CopyTagDataToPointer delivers it. The
    // const stands as the host library declares it.
    // NOLINTNEXTLINE(readability-avoid-const-params-in-decls)
    virtual bool GetInfoIfTag(char* const tag) = 0;
    // Copies the block found by the last GetInfoIfTag to destination. The
    // copy carries no size: the host knows the width of every block a
    // channel type stores and refuses a block of any other width before the
    // channel is asked to load, so destination must hold that width. Without
    // a block found, or with one the host cannot fit, nothing is copied and
    // the host records the fault.
    virtual void CopyTagDataToPointer(void* destination) = 0;

    // ---- Host library side. ----

    // The size of the block found by the last GetInfoIfTag; 0 when none.
    virtual unsigned long FoundBlockSize() const = 0;

protected:
    // Loaders are the host's, held by value while a channel loads, and never
    // deleted through this class: the table begins with the two operations
    // above.
    ~QorFileLoader() = default;
};
