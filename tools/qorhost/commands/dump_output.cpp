#include "tools/qorhost/commands/dump_output.h"

#include <charconv>
#include <cstdio>

#include "tools/qorhost/material/float_text.h"

namespace qorhost {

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
    char digits[24] = {};
    Add(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr -
                                         digits));
}

void DumpOutput::AddNumber(std::int64_t value) {
    char digits[24] = {};
    Add(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr -
                                         digits));
}

void DumpOutput::AddRight(std::uint64_t value, std::size_t width) {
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
    char digits[20];
    char* at = digits + sizeof digits;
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
    const auto size = static_cast<std::size_t>(digits + sizeof digits - at);
    if (size < width) {
        AddSpaces(width - size);
    }
    Add(at, size);
}

const DumpOutput::FormattedFloat& DumpOutput::Formatted(std::uint32_t bits) {
    FormattedFloat& entry = formatted_[((bits * 2654435761u) >> 24) % kFormattedFloats];
    if (entry.size != 0 && entry.bits == bits) {
        return entry;
    }
    // FormatFloat writes at most 16 characters ("-1.17549435e-38").
    const std::string text = FormatFloat(FloatFromBits(bits));
    const std::size_t width = text.size() < 14 ? 14 : text.size();
    std::memset(entry.text, ' ', sizeof entry.text);
    std::memcpy(entry.text, text.data(), text.size() < 31 ? text.size() : 31);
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

std::size_t DumpOutput::MakeFloatLine(const char* name, std::uint32_t bits, char* text) {
    const FormattedFloat& value = Formatted(bits);
    const std::size_t nameSize = std::strlen(name);
    const std::size_t nameWidth = nameSize < 12 ? 12 : nameSize;
    const std::size_t lineSize = 16 + nameWidth + 1 + value.size + 1;
    if (lineSize > sizeof FormattedLine::text) {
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
    return lineSize;
}

void DumpOutput::AddFloatLine(const char* name, std::uint32_t bits) {
    const auto key = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name)) ^ bits;
    FormattedLine& line = lines_[((key * 2654435761u) >> 24) % kFormattedLines];
    if (line.size == 0 || line.name != name || line.bits != bits) {
        const std::size_t size = MakeFloatLine(name, bits, line.text);
        if (size == 0) {
            // No name or float is so long; written as it is all the same.
            const FormattedFloat& value = Formatted(bits);
            AddSpaces(16);
            AddLeft(name, 12);
            Add(' ');
            Add(value.text, value.size);
            Add('\n');
            line.size = 0;
            return;
        }
        line.name = name;
        line.bits = bits;
        line.size = static_cast<std::uint8_t>(size);
    }
    Add(line.text, line.size);
}

void DumpOutput::AddHex(std::uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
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
    static_cast<void>(Write());
    if (size <= kCapacity) {
        std::memcpy(buffer_.get(), text, size);
        size_ = size;
        return;
    }
    failed_ = failed_ || std::fwrite(text, 1, size, stdout) != size;
}

bool DumpOutput::Write() {
    failed_ = failed_ || (size_ > 0 && std::fwrite(buffer_.get(), 1, size_, stdout) != size_);
    size_ = 0;
    return !failed_ && std::ferror(stdout) == 0;
}

bool IsPlainText(const char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

std::uint32_t TagKey(const std::string& tag) {
    if (tag.size() != 4) {
        return 0;
    }
    char bytes[5] = {tag[0], tag[1], tag[2], tag[3], '\0'};
    return TagKey(bytes);
}

}  // namespace qorhost
