// A material channel watched while it loads, for the fuzz targets and for the
// suite that replays what they found.
//
// GuardedMaterialChannel is the module's channel with two additions around
// it: guard bytes before and after its storage, checked when it is deleted,
// and a LoadChannel that checks that the module's load changed nothing but
// the three members it may write (material, textureBlendFactor,
// alphaDiffuse). The base class's own data (the name and the links read) is
// the host library's to change. Every fault found is appended to
// LoadFaults(); the caller reads and clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "channel/material_channel.h"
#include "host/file_io.h"
#include "host/qor_channel.h"

namespace fuzz_checks {

// The faults found since the caller last cleared the list.
inline std::vector<std::string>& LoadFaults() {
    static std::vector<std::string> faults;
    return faults;
}

// Everything of a material channel that a load must leave as it is.
class ChannelSnapshot {
public:
    explicit ChannelSnapshot(const Mev_DX8_MaterialChannel& channel)
        : vtable_(VtableOf(channel)),
          host_(channel.host),
          graphics_(channel.graphics),
          typeRecord_(Bytes(&channel.TypeRecord(), sizeof(ChannelType))),
          childCount_(channel.ChildCreationCount()),
          ownBytes_(OwnBytes(channel)) {
        for (int slot = 0; slot < Qor_Channel::kMaxChildSlots; ++slot) {
            const ChildCreation* declaration = channel.ChildDeclaration(slot);
            declarations_[slot] = declaration != nullptr ? Bytes(declaration, sizeof(ChildCreation))
                                                         : std::vector<unsigned char>();
            children_[slot] = channel.LinkedChild(slot);
        }
    }

    // Appends one line to faults for every difference of channel from the snapshot.
    void Compare(const Mev_DX8_MaterialChannel& channel, std::vector<std::string>& faults) const {
        if (VtableOf(channel) != vtable_) {
            faults.emplace_back("the load overwrote the channel's table of virtual operations");
        }
        if (channel.host != host_) {
            faults.emplace_back("the load changed the channel's host");
        }
        if (channel.graphics != graphics_) {
            faults.emplace_back("the load changed graphics");
        }
        if (Bytes(&channel.TypeRecord(), sizeof(ChannelType)) != typeRecord_) {
            faults.emplace_back("the load changed the channel's type record");
        }
        if (channel.ChildCreationCount() != childCount_) {
            faults.emplace_back("the load changed the slot count from " +
                                std::to_string(childCount_) + " to " +
                                std::to_string(channel.ChildCreationCount()));
        }
        for (int slot = 0; slot < Qor_Channel::kMaxChildSlots; ++slot) {
            const ChildCreation* declaration = channel.ChildDeclaration(slot);
            const std::vector<unsigned char> now = declaration != nullptr
                                                       ? Bytes(declaration, sizeof(ChildCreation))
                                                       : std::vector<unsigned char>();
            if (now != declarations_[slot]) {
                faults.emplace_back("the load changed the declaration of slot " +
                                    std::to_string(slot));
            }
            if (channel.LinkedChild(slot) != children_[slot]) {
                faults.emplace_back("the load changed the input linked in slot " +
                                    std::to_string(slot));
            }
        }
        const std::vector<unsigned char> own = OwnBytes(channel);
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i] != ownBytes_[i]) {
                faults.emplace_back("the load wrote byte " + std::to_string(i) +
                                    " after the start of material, outside the three members");
                break;
            }
        }
    }

private:
    static std::vector<unsigned char> Bytes(const void* object, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(object);
        return {bytes, bytes + size};
    }

    static std::uintptr_t VtableOf(const Qor_Channel& channel) {
        std::uintptr_t vtable = 0;
        std::memcpy(&vtable, static_cast<const void*>(&channel), sizeof vtable);
        return vtable;
    }

    // The channel's own part, from material to the end of the object, with
    // the three members a load may write cleared.
    static std::vector<unsigned char> OwnBytes(const Mev_DX8_MaterialChannel& channel) {
        const auto* object = reinterpret_cast<const unsigned char*>(&channel);
        const auto* own = reinterpret_cast<const unsigned char*>(&channel.material);
        std::vector<unsigned char> bytes(own, object + sizeof(Mev_DX8_MaterialChannel));
        const auto clear = [&](const void* member, std::size_t size) {
            const auto offset =
                static_cast<std::size_t>(static_cast<const unsigned char*>(member) - own);
            std::memset(bytes.data() + offset, 0, size);
        };
        clear(&channel.material, sizeof channel.material);
        clear(&channel.textureBlendFactor, sizeof channel.textureBlendFactor);
        clear(&channel.alphaDiffuse, sizeof channel.alphaDiffuse);
        return bytes;
    }

    std::uintptr_t vtable_;
    ChannelHost* host_;
    GraphicsChannel* graphics_;
    std::vector<unsigned char> typeRecord_;
    int childCount_;
    std::vector<unsigned char> declarations_[Qor_Channel::kMaxChildSlots];
    Qor_Channel* children_[Qor_Channel::kMaxChildSlots] = {};
    std::vector<unsigned char> ownBytes_;
};

class GuardedMaterialChannel final : public Mev_DX8_MaterialChannel {
public:
    static constexpr std::size_t kGuardSize = 64;  // keeps the object 16-byte aligned
    static constexpr unsigned char kGuardByte = 0xA5;

    GuardedMaterialChannel() = default;

    // Storage with guard bytes before and after the object. Both functions
    // stay out of line: inlined, g++ takes the offset pointers for another
    // allocator's.
    __attribute__((noinline)) static void* operator new(std::size_t size) {
        auto* storage = static_cast<unsigned char*>(std::malloc(kGuardSize + size + kGuardSize));
        if (storage == nullptr) {
            throw std::bad_alloc();
        }
        std::memset(storage, kGuardByte, kGuardSize);
        std::memset(storage + kGuardSize + size, kGuardByte, kGuardSize);
        return storage + kGuardSize;
    }

    // Checks the guards, then gives the storage back. Every object of this
    // final class has its size.
    __attribute__((noinline)) static void operator delete(void* object) {
        if (object == nullptr) {
            return;
        }
        if (!GuardsIntact(object, sizeof(GuardedMaterialChannel))) {
            LoadFaults().emplace_back("bytes beside the channel were overwritten");
        }
        std::free(static_cast<unsigned char*>(object) - kGuardSize);
    }

    // True while every guard byte around this channel holds its pattern.
    bool GuardsIntact() const { return GuardsIntact(this, sizeof(GuardedMaterialChannel)); }

    // The module's load, with everything it must not change compared before
    // and after.
    bool LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) override {
        const ChannelSnapshot before(*this);
        const bool loaded = Mev_DX8_MaterialChannel::LoadChannel(loader, group);
        before.Compare(*this, LoadFaults());
        if (!GuardsIntact()) {
            LoadFaults().emplace_back("the load wrote beside the channel");
        }
        return loaded;
    }

private:
    static bool GuardsIntact(const void* object, std::size_t size) {
        const auto* start = static_cast<const unsigned char*>(object);
        for (std::size_t i = 0; i < kGuardSize; ++i) {
            if (start[-static_cast<std::ptrdiff_t>(i) - 1] != kGuardByte ||
                start[size + i] != kGuardByte) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace fuzz_checks
