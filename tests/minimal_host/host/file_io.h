// The saver and the loader a channel writes and reads its blocks through.
#pragma once

#include "host/platform/export.h"

class QOR_HOST_API QorFileSaver {
public:
    // Made by the host.
    QorFileSaver();
    int SaveTag(const char* tag);
    int SaveBlockSize(unsigned long size);
    int SaveDataToFile(const void* data, unsigned long size);

private:
    unsigned char state_[12];
};

class QOR_HOST_API QorFileLoader {
public:
    // Made by the host.
    QorFileLoader();
    // True if a block with that tag is there.
    // NOLINTNEXTLINE(readability-avoid-const-params-in-decls)
    bool GetInfoIfTag(char* const tag);
    // Copies the block found to destination.
    void CopyTagDataToPointer(void* destination);

private:
    void* state_[3];
};
