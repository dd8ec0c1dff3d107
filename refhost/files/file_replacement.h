// Replacing a file's contents so that no failure, crash or concurrent writer
// can leave it half written, and nothing is ever written anywhere else.
// Internal to the host library; SaveScene is the public side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "host/platform/export.h"

namespace refhost {

// Where a replacement's new contents go: the temporary, written a piece at
// a time as they are made, so that they need never be held whole.
class ContentOutput {
public:
    ContentOutput() = default;
    ContentOutput(const ContentOutput&) = delete;
    ContentOutput& operator=(const ContentOutput&) = delete;

    // Writes all of size bytes (data may be null when size is 0). False
    // when the write failed; the replacement then says why.
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;

protected:
    ~ContentOutput() = default;
};

// Writes the new contents into output. False when they cannot be made
// (with *error, not null, saying why) or output refused them.
using ContentProducer = std::function<bool(ContentOutput& output, std::string* error)>;

// Writes what produce makes to a new, uniquely named temporary beside the
// target (created exclusively, so it cannot follow a link planted in its
// place), flushes it to disk, renames it over the target and flushes the
// folder. Readers and concurrent callers only ever see a whole old or a
// whole new file.
//
// The target is path, or, when path is a symbolic link, the file the link
// leads to: the link is kept and the file behind it replaced. An existing
// target keeps its permission bits; a new one gets 0666 less the umask.
// False, with *error (not null) naming the path and the reason, when the
// target is not a regular file (a folder, a FIFO, a device: then it is left
// alone), when a link leads nowhere, or when a step fails; the temporary is
// removed again on every failure.
//
// After a save, temporaries of the same target whose saves are gone are
// removed: a temporary nobody holds locked and nothing has written for an
// hour, far longer than any save lasts. The age, not a lock alone, is what
// keeps a live save's temporary where locks do nothing or are not shared
// between machines. A file is taken to a private name before it is checked
// and only the file checked is removed; one save looks at a few of them at
// most, and later saves remove what is left.
bool ReplaceFileContents(const std::string& path, const ContentProducer& produce,
                         std::string* error);

namespace file_replacement_testing {

// For tests: pause (null: none) is called in a save's cleanup between
// looking at a temporary by its name and taking it to check it.
QOR_HOST_API void PauseCleanupAt(void (*pause)(const std::string& candidate));

}  // namespace file_replacement_testing

}  // namespace refhost
