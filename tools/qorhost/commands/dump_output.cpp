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
    char digits[24] = {};
    const auto size =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (size < width) {
        AddSpaces(width - size);
    }
    Add(digits, size);
}

void DumpOutput::AddFloatLeft(std::uint32_t bits, std::size_t width) {
    FormattedFloat& entry = formatted_[((bits * 2654435761u) >> 24) % kFormattedFloats];
    if (entry.size == 0 || entry.bits != bits) {
        const std::string text = FormatFloat(FloatFromBits(bits));
        if (text.size() > sizeof entry.text) {
            AddLeft(text, width);  // never so long; kept as it is
            return;
        }
        entry.bits = bits;
        entry.size = static_cast<std::uint8_t>(text.size());
        std::memcpy(entry.text, text.data(), text.size());
    }
    AddLeft(entry.text, entry.size, width);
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
