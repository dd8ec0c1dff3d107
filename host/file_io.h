// The scene file as a channel sees it: a saver that takes tagged blocks and a
// loader that finds them again. Both are plain objects the host library
// makes and hands to SaveChannel and LoadChannel; the encoding of tags and
// sizes, and where the bytes go, are the host library's (hostlib/block_io.h).
#pragma once

#include "host/platform/export.h"

class BlockSink;    // the host library's receiver of a channel's blocks
class BlockSource;  // the host library's store of a channel's blocks

class QOR_HOST_API QorFileSaver {
public:
    // One block is SaveTag, SaveBlockSize, then SaveDataToFile until the size
    // is filled. Called by channels in SaveChannel. tag: four ASCII characters
    // and a NUL. Non-zero: accepted; zero: refused, and the save as a whole
    // fails.
    int SaveTag(const char* tag);
    int SaveBlockSize(unsigned long size);
    int SaveDataToFile(const void* data, unsigned long size);

    // ---- Host library side: only the host makes savers. ----

    // sink: borrowed for the saver's life.
    explicit QorFileSaver(BlockSink& sink) : sink_(&sink) {}
    QorFileSaver(const QorFileSaver&) = delete;
    QorFileSaver& operator=(const QorFileSaver&) = delete;
    ~QorFileSaver() = default;

    BlockSink& Sink() const { return *sink_; }

private:
    BlockSink* sink_;
};

class QOR_HOST_API QorFileLoader {
public:
    // True when the current channel has a block with this tag (four ASCII
    // characters and a NUL); the next CopyTagDataToPointer delivers it. The
    // const stands as the host library declares it. Called by channels in
    // LoadChannel.
    // NOLINTNEXTLINE(readability-avoid-const-params-in-decls)
    bool GetInfoIfTag(char* const tag);
    // Copies the block found by the last GetInfoIfTag to destination. The
    // copy carries no size: the host knows the width of every block a
    // channel type stores and refuses a block of any other width before the
    // channel is asked to load, so destination must hold that width. Without
    // a block found, or with one the host cannot fit, nothing is copied and
    // the host records the fault.
    void CopyTagDataToPointer(void* destination);

    // ---- Host library side: only the host makes loaders. ----

    // source: borrowed for the loader's life.
    explicit QorFileLoader(BlockSource& source) : source_(&source) {}
    QorFileLoader(const QorFileLoader&) = delete;
    QorFileLoader& operator=(const QorFileLoader&) = delete;
    ~QorFileLoader() = default;

    BlockSource& Source() const { return *source_; }

private:
    BlockSource* source_;
};
