// The C library's memory and string functions that the compiler and the
// sources of the MSVC-ABI build call, linked into each binary so that none of
// them is imported from a C runtime DLL. Compiled as freestanding code, so
// that the compiler does not turn these loops back into calls of themselves.
//
// memcpy, memset and memcmp go four bytes at a time, which the target reads
// and writes at any alignment: a copy of a 132-byte ChannelType, the most a
// channel's evaluation copies, is 33 words rather than 132 bytes. memmove
// stays a byte loop: nothing of the module's calls it on a hot path.
#include <stdint.h>
#include <string.h>

namespace {

// A word read or written at any address and through any type, which is
// what these functions are for. The platform's own compiler makes no
// assumption about aliasing or alignment on this target; clang and GCC are
// told so.
#if defined(__clang__) || defined(__GNUC__)
typedef uint32_t __attribute__((may_alias, aligned(1))) Word;
#else
typedef uint32_t Word;
#endif

constexpr size_t kWordBytes = sizeof(Word);

}  // namespace

extern "C" {

void* __cdecl memcpy(void* destination, const void* source, size_t size) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    size_t i = 0;
    for (; i + 4 * kWordBytes <= size; i += 4 * kWordBytes) {
        const Word a = *reinterpret_cast<const Word*>(from + i);
        const Word b = *reinterpret_cast<const Word*>(from + i + kWordBytes);
        const Word c = *reinterpret_cast<const Word*>(from + i + 2 * kWordBytes);
        const Word d = *reinterpret_cast<const Word*>(from + i + 3 * kWordBytes);
        *reinterpret_cast<Word*>(to + i) = a;
        *reinterpret_cast<Word*>(to + i + kWordBytes) = b;
        *reinterpret_cast<Word*>(to + i + 2 * kWordBytes) = c;
        *reinterpret_cast<Word*>(to + i + 3 * kWordBytes) = d;
    }
    for (; i + kWordBytes <= size; i += kWordBytes) {
        *reinterpret_cast<Word*>(to + i) = *reinterpret_cast<const Word*>(from + i);
    }
    for (; i < size; ++i) {
        to[i] = from[i];
    }
    return destination;
}

void* __cdecl memmove(void* destination, const void* source, size_t size) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    if (to < from) {
        for (size_t i = 0; i < size; ++i) {
            to[i] = from[i];
        }
    } else {
        for (size_t i = size; i > 0; --i) {
            to[i - 1] = from[i - 1];
        }
    }
    return destination;
}

void* __cdecl memset(void* destination, int value, size_t size) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char byte = static_cast<unsigned char>(value);
    const Word word = static_cast<Word>(byte) * 0x01010101u;
    size_t i = 0;
    for (; i + kWordBytes <= size; i += kWordBytes) {
        *reinterpret_cast<Word*>(to + i) = word;
    }
    for (; i < size; ++i) {
        to[i] = byte;
    }
    return destination;
}

int __cdecl memcmp(const void* a, const void* b, size_t size) {
    const unsigned char* left = static_cast<const unsigned char*>(a);
    const unsigned char* right = static_cast<const unsigned char*>(b);
    size_t i = 0;
    // Whole words while they agree; the first word that differs, and the
    // tail, are compared a byte at a time, which orders them as bytes.
    while (i + kWordBytes <= size &&
           *reinterpret_cast<const Word*>(left + i) == *reinterpret_cast<const Word*>(right + i)) {
        i += kWordBytes;
    }
    for (; i < size; ++i) {
        if (left[i] != right[i]) {
            return left[i] < right[i] ? -1 : 1;
        }
    }
    return 0;
}

int __cdecl strcmp(const char* a, const char* b) {
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    while (*left != '\0' && *left == *right) {
        ++left;
        ++right;
    }
    return *left < *right ? -1 : *left > *right ? 1 : 0;
}

size_t __cdecl strlen(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

}  // extern "C"
