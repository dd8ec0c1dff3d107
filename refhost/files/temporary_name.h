// The names of the temporaries a save writes beside its target, and how a
// later save tells one of them from every other file. Internal to the host
// library.
//
// A temporary of a target named "scene.qsc" is "scene.qsc.tmp-" and twelve
// lower-case hexadecimal digits. When the target's name is so long that the
// temporary's would not fit in a name of the folder, the temporary's copy
// of the target's name is cut short, never the target's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace refhost::temporary_name {

// What a folder's names may hold, in bytes, where the system does not say.
inline constexpr std::size_t kUsualNameLimit = 255;

// The temporary's name for a target named base (its name in its folder),
// where a name holds at most limit bytes; unique tells saves apart.
std::string For(const std::string& base, std::size_t limit, std::uint64_t unique);

// True when name is exactly one that For could give for base and limit.
bool IsOneOf(const std::string& name, const std::string& base, std::size_t limit);

// A number that differs for every call in this process and, by the process
// id and the clock, very likely from every other process's. The exclusive
// create of a temporary is what makes a name unique; this only keeps it
// from having to try again.
std::uint64_t NextUnique(unsigned long processId);

}  // namespace refhost::temporary_name
