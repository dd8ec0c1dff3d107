/*
 * Builds dump text in one fixed buffer and passes it to standard output in large pieces. The
 * adding methods first see that their bytes fit, writing out what is held if they don't, then copy
 * them in at size_ and move size_ on. A float line is copied from the caller's kept line if it can
 * be, else put together from a small table of formatted values. RepeatedText does the same for
 * whole blocks: the caller takes Mark, adds the text and calls Keep, and a later AddKept copies
 * it.
 */
#include "tools/qorhost/commands/dump_output.h"

#include <charconv>
#include <cstdio>

#include "tools/qorhost/material/float_text.h"

namespace qorhost {

// Reached when the spaces exceed the free part of the buffer. Room(1) writes out only a full
// buffer, so each pass places at least one space and the loop ends: with 72 bytes free, 100 spaces
// go in as 72, a write, then 28.
void DumpOutput::AddManySpaces(std::size_t count) {
    while (count > 0) {
        Room(1);
        const std::size_t now = count < kCapacity - size_ ? count : kCapacity - size_;
        std::memset(buffer_.get() + size_, ' ', now);
        size_ += now;
        count -= now;
    }
}

void DumpOutput::AddNumber(std::uint64_t value) {
    // The largest value has 20 digits, so to_chars can't run out of room. It adds no terminator,
    // hence the length taken from ptr.
    char digits[24] = {};
    Add(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr -
                                         digits));
}

void DumpOutput::AddNumber(std::int64_t value) {
    char digits[24] = {};
    Add(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr -
                                         digits));
}

// 12345 is written as 45, then 23, then the single digit 1; zero still gives one digit. Up to 20
// bytes before end must belong to the caller.
char* DumpOutput::DigitsBefore(char* end, std::uint64_t value) {
    // Two digits at a time, from the right, out of a table of every pair.
    static const struct Pairs {
        char text[200];
        constexpr Pairs() : text() {
            for (std::size_t i = 0; i < 100; ++i) {
                text[2 * i] = static_cast<char>('0' + i / 10);
                text[2 * i + 1] = static_cast<char>('0' + i % 10);
            }
        }
    } kPairs;
    char* at = end;
    while (value >= 100) {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        *--at = kPairs.text[pair + 1];
        *--at = kPairs.text[pair];
    }
    if (value >= 10) {
        const auto pair = static_cast<std::size_t>(value) * 2;
        *--at = kPairs.text[pair + 1];
        *--at = kPairs.text[pair];
    } else {
        *--at = static_cast<char>('0' + value);
    }
    return at;
}

void DumpOutput::AddRight(std::uint64_t value, std::size_t width) {
    char digits[20];
    const char* first = DigitsBefore(digits + sizeof digits, value);
    const auto size = static_cast<std::size_t>(digits + sizeof digits - first);
    // A number wider than the column is written whole, not cut.
    if (size < width) {
        AddSpaces(width - size);
    }
    Add(first, size);
}

const DumpOutput::FormattedFloat& DumpOutput::Formatted(std::uint32_t bits) {
    // Each hash has one place, so values that share it replace each other, and the returned
    // reference holds good only until the next call. Size 0 marks an empty place, since bits of 0
    // are a real value, 0.0.
    FormattedFloat& entry = formatted_[((bits * 2654435761u) >> 24) % kFormattedFloats];
    if (entry.size != 0 && entry.bits == bits) {
        return entry;
    }
    // FormatFloat writes at most 16 characters ("-1.17549435e-38").
    const std::string text = FormatFloat(FloatFromBits(bits));
    const std::size_t width = text.size() < 14 ? 14 : text.size();
    std::memset(entry.text, ' ', sizeof entry.text);
    std::memcpy(entry.text, text.data(), text.size() < 31 ? text.size() : 31);
    // At the usual width of 14 the "0x" starts at 15 and the entry ends at 25. The cap of 31 keeps
    // the end within 42 of the 43 bytes.
    char* at = entry.text + (width < 31 ? width : 31) + 1;
    *at++ = '0';
    *at++ = 'x';
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i) {
        at[i] = kDigits[(bits >> (4 * (7 - i))) & 0xF];
    }
    entry.bits = bits;
    entry.size = static_cast<std::uint8_t>(at + 8 - entry.text);
    return entry;
}

std::size_t DumpOutput::MakeFloatLine(const char* name, std::uint32_t bits, char* text,
                                      std::size_t room) {
    const FormattedFloat& value = Formatted(bits);
    const std::size_t nameSize = std::strlen(name);
    const std::size_t nameWidth = nameSize < 12 ? 12 : nameSize;
    // A name of up to 12 characters with a 25-byte value makes 16 + 12 + 1 + 25 + 1 = 55 bytes,
    // which fits the 64 of a FloatLine.
    const std::size_t size = 16 + nameWidth + 1 + value.size + 1;
    if (size > room) {
        return 0;
    }
    std::memset(text, ' ', 16 + 12 + 1);
    for (std::size_t i = 0; i < nameSize; ++i) {
        text[16 + i] = name[i];
    }
    char* at = text + 16 + nameWidth;
    *at++ = ' ';
    std::memcpy(at, value.text, value.size);
    at[value.size] = '\n';
    return size;
}

void DumpOutput::AddFloatLine(const char* name, std::uint32_t bits, FloatLine& kept) {
    // The name isn't compared, so a kept line must serve one name only.
    if (kept.size == 0 || kept.bits != bits) {
        kept.bits = bits;
        kept.size =
            static_cast<std::uint8_t>(MakeFloatLine(name, bits, kept.text, sizeof kept.text));
        if (kept.size == 0) {
            // No name or float is so long; written as it is all the same.
            const FormattedFloat& value = Formatted(bits);
            AddSpaces(16);
            AddLeft(name, 12);
            Add(' ');
            Add(value.text, value.size);
            Add('\n');
            return;
        }
    }
    Add(kept.text, kept.size);
}

void DumpOutput::AddHex(std::uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    // This comes before text is taken, because writing out sets size_ back to 0.
    Room(static_cast<std::size_t>(digits));
    char* text = buffer_.get() + size_;
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = kDigits[value & 0xF];
        value >>= 4;
    }
    size_ += static_cast<std::size_t>(digits);
}

void DumpOutput::AddBits(std::uint32_t bits) {
    Add("0x", 2);
    AddHex(bits, 8);
}

void DumpOutput::AddGuid(const GUID& guid) {
    Add('{');
    AddHex(guid.Data1, 8);
    Add('-');
    AddHex(guid.Data2, 4);
    Add('-');
    AddHex(guid.Data3, 4);
    Add('-');
    AddHex(guid.Data4[0], 2);
    AddHex(guid.Data4[1], 2);
    Add('-');
    for (int i = 2; i < 8; ++i) {
        AddHex(guid.Data4[i], 2);
    }
    Add('}');
}

void DumpOutput::AddLong(const char* text, std::size_t size) {
    // What is held goes out first, so that the output keeps the order of the calls.
    static_cast<void>(Write());
    if (size <= kCapacity) {
        std::memcpy(buffer_.get(), text, size);
        size_ = size;
        return;
    }
    failed_ = failed_ || std::fwrite(text, 1, size, stdout) != size;
}

bool DumpOutput::Since(std::uint64_t mark, const char** text, std::size_t* size) const {
    // A mark below written_ points at bytes that have left the buffer. Otherwise the difference is
    // the offset: mark 65700 with written_ at 65536 starts at byte 164.
    if (mark < written_) {
        return false;
    }
    const auto from = static_cast<std::size_t>(mark - written_);
    *text = buffer_.get() + from;
    *size = size_ - from;
    return true;
}

bool DumpOutput::Write() {
    // A failure sticks: later calls skip fwrite but still empty the buffer and advance written_,
    // so callers can go on adding until they check the result.
    failed_ = failed_ || (size_ > 0 && std::fwrite(buffer_.get(), 1, size_, stdout) != size_);
    written_ += size_;
    size_ = 0;
    return !failed_ && std::ferror(stdout) == 0;
}

bool RepeatedText::AddKept(DumpOutput& out, const void* key, const std::uint8_t* bytes,
                           std::size_t size) const {
    // Keys are compared as addresses, and Keep holds one entry per key, so the first match
    // decides.
    for (const Kept& kept : kept_) {
        if (kept.key == key) {
            if (kept.bytes.size() != size || std::memcmp(kept.bytes.data(), bytes, size) != 0) {
                return false;
            }
            out.Add(kept.text);
            return true;
        }
    }
    return false;
}

void RepeatedText::Keep(const DumpOutput& out, std::uint64_t mark, const void* key,
                        const std::uint8_t* bytes, std::size_t size) {
    const char* text = nullptr;
    std::size_t textSize = 0;
    // Since yields everything added after mark, so Keep has to be called before other text
    // follows. On an early return an older entry stays, still paired with its own bytes.
    if (size > kLongestBytes || !out.Since(mark, &text, &textSize) || textSize > kLongestText) {
        return;
    }
    Kept* slot = nullptr;
    for (Kept& kept : kept_) {
        if (kept.key == key) {
            slot = &kept;
        }
    }
    if (slot == nullptr) {
        slot = &kept_.emplace_back();
        slot->key = key;
    }
    slot->bytes.assign(reinterpret_cast<const char*>(bytes), size);
    slot->text.assign(text, textSize);
}

}  // namespace qorhost
