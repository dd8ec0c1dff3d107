// The C library's memory and string functions that the compiler and the
// sources of the MSVC-ABI build call, linked into each binary so that none of
// them is imported from a C runtime DLL. Compiled as freestanding code, so
// that the compiler does not turn these loops back into calls of themselves.
#include <string.h>

extern "C" {

void* __cdecl memcpy(void* destination, const void* source, size_t size) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < size; ++i) {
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
    for (size_t i = 0; i < size; ++i) {
        to[i] = static_cast<unsigned char>(value);
    }
    return destination;
}

int __cdecl memcmp(const void* a, const void* b, size_t size) {
    const unsigned char* left = static_cast<const unsigned char*>(a);
    const unsigned char* right = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < size; ++i) {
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
