#include "refhost/files/temporary_name.h"

#include <atomic>
#include <chrono>

namespace refhost::temporary_name {

namespace {

constexpr char kMarker[] = ".tmp-";
constexpr std::size_t kMarkerSize = sizeof kMarker - 1;
constexpr std::size_t kDigits = 12;
constexpr char kHexDigits[] = "0123456789abcdef";

// The part of base that starts the temporary's name: all of it, or as much
// as leaves room for the marker and the digits, cut before a character
// that UTF-8 spreads over several bytes rather than inside it.
std::string Stem(const std::string& base, std::size_t limit) {
    const std::size_t room = limit > kMarkerSize + kDigits ? limit - kMarkerSize - kDigits : 1;
    if (base.size() <= room) {
        return base;
    }
    std::size_t cut = room;
    while (cut > 1 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return base.substr(0, cut);
}

}  // namespace

std::string For(const std::string& base, std::size_t limit, std::uint64_t unique) {
    std::string name = Stem(base, limit) + kMarker;
    for (std::size_t digit = kDigits; digit-- > 0;) {
        name += kHexDigits[(unique >> (4 * digit)) & 0xF];
    }
    return name;
}

bool IsOneOf(const std::string& name, const std::string& base, std::size_t limit) {
    const std::string prefix = Stem(base, limit) + kMarker;
    if (name.size() != prefix.size() + kDigits || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t at = prefix.size(); at < name.size(); ++at) {
        const char c = name[at];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::uint64_t NextUnique(unsigned long processId) {
    static std::atomic<std::uint64_t> counter{0};
    const auto clock =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // 48 bits are kept: the process id in the high 20, the count and the
    // clock mixed in the low 28.
    const std::uint64_t mixed = (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ clock;
    return ((static_cast<std::uint64_t>(processId) & 0xFFFFF) << 28) ^ (mixed & 0xFFFFFFFFFFFFull);
}

}  // namespace refhost::temporary_name
