// Replacing a file's contents so that no failure, crash or concurrent writer
// can leave it half written, and nothing is ever written anywhere else.
// Internal to the host library; SaveScene is the public side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace refhost {

// Writes size bytes of data to a new, uniquely named temporary beside the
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
// removed again on every failure. After a save, temporaries of the same
// target that saves killed before their rename left behind (their process
// is gone) are removed.
bool ReplaceFileContents(const std::string& path, const std::uint8_t* data, std::size_t size,
                         std::string* error);

}  // namespace refhost
