// The table of virtual operations, slot by slot: each of the 20 entries,
// reached by its index as an MSVC-ABI caller reaches it, runs the operation
// the class's declaration puts there. Records and vectors cross by value.

#include <cstring>
#include <new>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "tests/abi_check/check.h"
#include "tests/abi_check/slot_call.h"

namespace abi_check {

namespace {

// Exact comparison is enough here: the values it is used with, 0 and 1, have exact float forms and
// are stored without arithmetic.
bool SameVector(const D3DXVECTOR3& v, float x, float y, float z) {
    return v.x == x && v.y == y && v.z == z;
}

void ExportedTable(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // The symbol is data, not a function; GetProcAddress gives its address all the same. It
        // marks entry 0 of the table, which is also what the first word of an object points to.
        FARPROC table = GetProcAddress(context.module, "??_7Mev_DX8_MaterialChannel@@6B@");
        void* address = nullptr;
        // The bytes are copied because C++ does not promise a cast from a function pointer to an
        // object pointer.
        std::memcpy(&address, &table, sizeof table);
        checker.Expect(table != nullptr, "??_7Mev_DX8_MaterialChannel@@6B@ is not exported");
        checker.Expect(address == TableOf(world.channel),
                       "the exported table is not the one a channel made by InitDLL uses");
    });
}

// In the Microsoft ABI entry 0 takes a flag word and answers the object's address. With the flag's
// lowest bit clear it would destroy the object but keep its storage.
void Slot0Destructor(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        Qor_Channel* channel = world.channel;
        // Taken out of the world first, so that the world is not left holding a pointer to storage
        // the call has given back.
        world.channel = nullptr;
        // The one destructor entry: flag 1 destroys and gives the storage back.
        void* answer = CallSlot<void*, unsigned>(channel, 0, 1u);
        // Only the address is compared; the object behind it is gone by now.
        checker.Expect(answer == channel, "the deleting destructor did not answer the object");
        const char* const expected[] = {"~Qor_Channel()"};
        // The journal belongs to the host, so it can still be read after the channel's end. Its
        // single line shows that the base class's destructor ran, and ran once.
        ExpectJournal(checker, world.host.Calls(), expected, 1);
    });
}

void Slot1CallChannel(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        CallSlot<void>(world.channel, 1);
        // Only the first journal line is compared, as this check is about where the evaluation
        // begins.
        checker.Expect(std::strcmp(world.host.Calls().Line(0), "CheckRenderCount") == 0,
                       "the evaluation did not begin with CheckRenderCount");
        // A count of exactly 1 catches a state set twice as well as one never set.
        checker.Expect(world.graphics.SetCount(D3DRS_SPECULARENABLE) == 1 &&
                           world.graphics.SetCount(D3DRS_TEXTUREFACTOR) == 1,
                       "the evaluation did not set both render states once");
        const D3DMATERIAL8 expected = EvaluatedMaterial();
        // The record is 17 floats without padding, so comparing its bytes is sound, and stricter
        // than comparing floats: 0.0 and -0.0 differ.
        checker.Expect(SameBytes(&Material(world).material, &expected, sizeof expected),
                       "the material is not the one the inputs give");
    });
}

// The inputs must be attached, because it is into them that this operation writes the defaults: a
// white diffuse, black emissive and specular, power 20, and 0 for the other two.
void Slot2OneTimeInitialize(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        CallSlot<void>(world.channel, 2);
        checker.Expect(SameVector(world.diffuse.GetVector(), 1.0f, 1.0f, 1.0f) &&
                           SameVector(world.emissive.GetVector(), 0.0f, 0.0f, 0.0f) &&
                           SameVector(world.specular.GetVector(), 0.0f, 0.0f, 0.0f),
                       "the vector inputs do not hold their defaults");
        checker.Expect(world.power.GetValue() == 20.0f && world.alpha.GetValue() == 0.0f &&
                           world.factor.GetValue() == 0.0f,
                       "the value inputs do not hold their defaults");
    });
}

void Slot3DoEvent(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // The first 3 is the slot; the operation's own arguments are 3 and 7. They differ, so the
        // journal line would show them swapped. The types are spelt out to fix the width of each
        // argument.
        CallSlot<void, int, unsigned long>(world.channel, 3, 3, 7ul);
        const char* const expected[] = {"DoEvent(3, 7)"};
        ExpectJournal(checker, world.host.Calls(), expected, 1);
    });
}

void Slot4GetChannelType(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // A 132-byte record returned by value, through the hidden pointer.
        const ChannelType type = CallSlot<ChannelType>(world.channel, 4);
        // The whole record is compared with the one the module's own type function gives, so a
        // field shifted by a wrong layout shows anywhere in it.
        checker.Expect(SameBytes(&type, context.getType(), sizeof type),
                       "the record returned differs from the channel's type record");
        // The line carries the channel's name as well as the operation's, so it tells which
        // operation the slot reached even where two would answer alike.
        const char* const expected[] = {"DX8 Material.GetChannelType"};
        ExpectJournal(checker, world.host.Calls(), expected, 1);
    });
}

void Slot5SaveChannel(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // The non-throwing form answers null when memory is short, which is then reported as a
        // failed check instead of an exception.
        hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
        if (!checker.Expect(saver != nullptr, "no saver")) {
            return;
        }
        // The reference type must be written out. Deduced from the argument, the parameter would
        // be a BlockSaver by value, and the callee would find a copy's bytes where it expects an
        // address.
        checker.Expect(CallSlot<bool, QorFileSaver&>(world.channel, 5, *saver),
                       "SaveChannel answered false");
        // The base data, TYPE (16), NAME ("DX8 Material" and its NUL, 13) and
        // LINK (six slots, 24), then MATV (68), MATF (4) and MADA (4), each
        // behind 8 bytes of tag and size.
        const unsigned long offsets[] = {0, 24, 45, 77, 153, 165};
        // Each tag begins at the last one's offset plus 8 plus that block's data: 0 + 8 + 16 = 24,
        // 24 + 8 + 13 = 45, 45 + 8 + 24 = 77, 77 + 8 + 68 = 153, 153 + 8 + 4 = 165. The last block
        // ends at 165 + 8 + 4 = 177, the size expected below.
        const char* const tags[] = {"TYPE", "NAME", "LINK", "MATV", "MATF", "MADA"};
        checker.Expect(saver->Size() == 177, TextLine()
                                                 .Add("saved ")
                                                 .AddInt(static_cast<std::int32_t>(saver->Size()))
                                                 .Add(" bytes, expected 177"));
        // The tags are looked at only when the size is right; in a shorter result the offsets
        // could point past the end of the bytes.
        for (int i = 0; i < 6 && saver->Size() == 177; ++i) {
            checker.Expect(SameBytes(saver->Bytes() + offsets[i], tags[i], 4),
                           TextLine().Add("block ").AddInt(i).Add(" is not ").Add(tags[i]));
        }
        delete saver;
    });
}

void Slot6LoadChannel(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
        if (!checker.Expect(saver != nullptr, "no saver")) {
            return;
        }
        // 0.8125 is 13/16 and exact in binary, so it can be compared with == after the round trip.
        Material(world).textureBlendFactor = 0.8125f;
        // Saved by an ordinary virtual call, as the saving slot has a check of its own; here only
        // the load goes through CallSlot.
        world.channel->SaveChannel(*saver);
        // Cleared between saving and loading, so that the value found at the end can only have
        // come from the file.
        Material(world).textureBlendFactor = 0.0f;
        hostlib::BlockLoader* loader = LoaderOf(*saver);
        TextLine why;
        checker.Expect(loader != nullptr && loader->Intact() && loader->AllBlocksFit(&why),
                       why.Text());
        // The null test comes first, so *loader is not reached without a loader. The group's
        // pointer type is spelt out, since a bare nullptr would be deduced as a type of its own.
        checker.Expect(loader != nullptr && CallSlot<bool, QorFileLoader&, Qor_ChannelGroup*>(
                                                world.channel, 6, *loader, nullptr),
                       "LoadChannel answered false");
        // Deleting a null loader does nothing, so this line needs no test of its own.
        delete loader;
        checker.Expect(Material(world).textureBlendFactor == 0.8125f, "MATF was not loaded");
        delete saver;
    });
}

void Slot7SetChannelInterfaceType(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // 7 is the slot and 5 the argument, which the journal line repeats.
        CallSlot<void, int>(world.channel, 7, 5);
        const char* const expected[] = {"SetChannelInterfaceType(5)"};
        ExpectJournal(checker, world.host.Calls(), expected, 1);
    });
}

void Slot8GetChannelFromChannel(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // Both pointer types are given so that the input's address is converted to its base class
        // and the null has the type the operation declares.
        Qor_Channel* answer = CallSlot<Qor_Channel*, Qor_Channel*, ChildInfo*>(
            world.channel, 8, &world.power, nullptr);
        checker.Expect(answer == nullptr, "the base's GetChannelFromChannel answers null");
        // A null answer alone could come from another operation too; the journal line shows that
        // it was this one.
        const char* const expected[] = {"GetChannelFromChannel"};
        ExpectJournal(checker, world.host.Calls(), expected, 1);
    });
}

void Slot9GetTimeStamp(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // The answer is 0 before anything has stamped the channel, and the journal line below
        // tells that the slot reached GetTimeStamp.
        checker.Expect(CallSlot<unsigned long>(world.channel, 9) == 0,
                       "a new channel's time stamp is 0");
        const char* const expected[] = {"GetTimeStamp"};
        ExpectJournal(checker, world.host.Calls(), expected, 1);
    });
}

void Slot10SetTimeStamp(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // Two steps bring the host to frame 3, a value that cannot be mistaken for the 0 of a
        // channel never stamped.
        world.host.NextFrame();
        world.host.NextFrame();
        CallSlot<void>(world.channel, 10);
        checker.Expect(world.channel->GetTimeStamp() == 3, "the stamp is not the host's frame 3");
        // GetTimeStamp, called just above, adds a journal line too. That is why only the first
        // line is compared here and not the whole journal.
        checker.Expect(std::strcmp(world.host.Calls().Line(0), "SetTimeStamp") == 0,
                       "slot 10 did not run SetTimeStamp");
    });
}

void Slot11DoDependencyInit(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        Qor_List list;
        CallSlot<void, Qor_List*>(world.channel, 11, &list);
        // The list is this program's own, handed over by address and filled by the operation.
        // Exactly one entry is expected, so a type added twice fails as well.
        checker.Expect(list.Count() == 1 && SameGuid(list.Type(0), kGraphicsChannelGuid),
                       "the list does not hold exactly the graphics channel type");
        // The journal spells the GUID out, which checks the value a second time, as the host
        // received it.
        const char* const expected[] = {
            "AddChannelGuidDepend({E2D1C95B-1B84-4D94-A373-BEBABADF7AEE})"};
        ExpectJournal(checker, world.host.Calls(), expected, 1);
    });
}

void Slot12SetMaterial(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        // The operation answers nothing, so it is judged by its traces: the first journal line and
        // the render state set on the graphics channel.
        CallSlot<void>(world.channel, 12);
        checker.Expect(std::strcmp(world.host.Calls().Line(0), "CheckRenderCount") == 0,
                       "SetMaterial did not run the evaluation");
        checker.Expect(world.graphics.SetCount(D3DRS_TEXTUREFACTOR) == 1,
                       "SetMaterial did not set the texture factor");
    });
}

void Slot13GetMaterial(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        // A 68-byte record returned by value.
        const D3DMATERIAL8 material = CallSlot<D3DMATERIAL8>(world.channel, 13);
        const D3DMATERIAL8 expected = EvaluatedMaterial();
        checker.Expect(SameBytes(&material, &expected, sizeof material),
                       "the material returned is not the evaluated one");
        // Shows that the call itself evaluated, and did not merely hand out a record stored
        // earlier.
        checker.Expect(world.graphics.SetCount(D3DRS_TEXTUREFACTOR) == 1,
                       "GetMaterial did not evaluate");
    });
}

void Slot14SetMaterialStruct(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // Three vectors and a float by value, each distinct so that an order
        // or a width mistake shows.
        CallSlot<void, D3DXVECTOR3, D3DXVECTOR3, D3DXVECTOR3, float>(
            world.channel, 14, D3DXVECTOR3{1.0f, 2.0f, 3.0f}, D3DXVECTOR3{4.0f, 5.0f, 6.0f},
            D3DXVECTOR3{7.0f, 8.0f, 9.0f}, 10.0f);
        // The vectors arrive in the order diffuse, emissive, specular, whereas the record holds
        // specular before emissive: 4, 5, 6 belongs in Emissive. Ambient is not passed at all; the
        // operation makes it white. All four alphas are 0, and the byte comparison covers them
        // too.
        D3DMATERIAL8 expected;
        expected.Diffuse = {1.0f, 2.0f, 3.0f, 0.0f};
        expected.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
        expected.Specular = {7.0f, 8.0f, 9.0f, 0.0f};
        expected.Emissive = {4.0f, 5.0f, 6.0f, 0.0f};
        expected.Power = 10.0f;
        checker.Expect(
            SameBytes(&Material(world).material, &expected, sizeof expected),
            "the material is not diffuse 1,2,3, emissive 4,5,6, specular 7,8,9, power 10");
    });
}

void Slot15SetNewMaterial(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        D3DMATERIAL8 given;
        // Walks the record as 17 floats in a row, four colours of four and then the power. They
        // become 0.5, 1.5 and so on up to 16.5, so no two fields are alike.
        float* values = &given.Diffuse.r;
        for (int i = 0; i < 17; ++i) {
            values[i] = 0.5f + static_cast<float>(i);
        }
        // The whole 68-byte record by value.
        CallSlot<void, D3DMATERIAL8>(world.channel, 15, given);
        // Two fields do not come through as given: the ambient, handed over as 4.5 to 7.5, turns
        // white with alpha 0, and the power of 16.5 becomes 20. The other fields have to arrive
        // unchanged.
        D3DMATERIAL8 expected = given;
        expected.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
        expected.Power = 20.0f;  // number 9 takes the input default, with no input there
        checker.Expect(SameBytes(&Material(world).material, &expected, sizeof expected),
                       "the material is not the one given, with a white ambient and power 20");
    });
}

// The inputs' values, 0.0625 and 0.375, are exact in binary. A float answer travels on the x87
// stack without changing them, so == is right.
void Slot16GetMaterialValue(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        // Each input's kind is told by the record its GetChannelType returns by value.
        checker.Expect(CallSlot<float, int>(world.channel, 16, 4) == 0.0625f,
                       "number 4 is not the emissive input's y");
        checker.Expect(CallSlot<float, int>(world.channel, 16, 10) == 0.375f,
                       "number 10 is not the alpha input's value");
    });
}

void Slot17SetMaterialValue(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        // Slot 17, then number 9 and the value 7.5. The result is read from the input channel, and
        // 7.5 is not the default of 20, so a call that only restored the default would fail.
        CallSlot<void, int, float>(world.channel, 17, 9, 7.5f);
        checker.Expect(world.power.GetValue() == 7.5f, "number 9 did not reach the power input");
    });
}

void Slot18SetInternalMaterialValue(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        // Number 11 is a value stored in the channel itself, so it is read back from the object's
        // own field.
        CallSlot<void, int, float>(world.channel, 18, 11, 0.875f);
        checker.Expect(Material(world).textureBlendFactor == 0.875f,
                       "number 11 did not reach textureBlendFactor");
        // An empty journal is expected, which also means the world is handed over with nothing in
        // it from setting up.
        checker.Expect(world.host.Calls().Count() == 0, "the stored values took a host call");
    });
}

void Slot19GetInternalMaterialValue(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        // Written straight into the field, so this check does not depend on slot 18. The alpha
        // input is attached and holds 0.375, as the check of slot 16 expects, so an answer of
        // 0.3125 proves that the stored value was read and not the input.
        Material(world).alphaDiffuse = 0.3125f;
        checker.Expect(CallSlot<float, int>(world.channel, 19, 10) == 0.3125f,
                       "number 10 is not alphaDiffuse");
    });
}

// Takes the float by reference and copies its bytes. Passed by value it could go through an x87
// register, and loading a signalling NaN there turns it into a quiet one.
std::uint32_t BitsOf(const float& value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Values the channel only moves through memory keep every bit, a signalling
// NaN's included. The floats are handed over as their bits in the same
// stack slots, so that this program's own float loads cannot quiet them.
void SignallingNaNsByValue(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        // The exponent bits are all ones, the top fraction bit is clear and the rest is not zero:
        // a signalling NaN. Once quieted it would read 0x7FE00001, so a single float load on the
        // way shows.
        const std::uint32_t signalling = 0x7FA00001u;
        // On 32-bit x86 an unsigned word and a float both take one 4-byte stack slot, so the
        // callee cannot tell the difference.
        CallSlot<void, int, std::uint32_t>(world.channel, 18, 11, signalling);
        checker.Expect(BitsOf(Material(world).textureBlendFactor) == signalling,
                       TextLine()
                           .Add("SetInternalMaterialValue stored 0x")
                           .AddHex(BitsOf(Material(world).textureBlendFactor), 8)
                           .Add(", given 0x7FA00001"));
        // Three 4-byte words, laid out as x, y and z of the vector the operation declares.
        struct VectorBits {
            std::uint32_t x, y, z;
        };
        const VectorBits vector = {signalling, signalling + 1, signalling + 2};
        // Adding 1, 2 or 3 leaves the quiet bit clear, so all of these are still signalling NaNs,
        // and they differ, so a component in the wrong place shows too.
        CallSlot<void, VectorBits, VectorBits, VectorBits, std::uint32_t>(
            world.channel, 14, vector, vector, vector, signalling + 3);
        const D3DMATERIAL8& material = Material(world).material;
        // One component is sampled from each of two vectors, and the power: y in Diffuse.g, z in
        // Emissive.b, and the last argument. The bits are compared because a NaN is unequal even
        // to itself.
        checker.Expect(BitsOf(material.Diffuse.g) == signalling + 1 &&
                           BitsOf(material.Emissive.b) == signalling + 2 &&
                           BitsOf(material.Power) == signalling + 3,
                       "SetMaterialStruct changed the bits of a signalling NaN");
    });
}

}  // namespace

// The pair of nulls marks the end, so a new check goes before it. The number in a name is only a
// label; the index really called is the one written in the function.
const NamedCheck kTableChecks[] = {
    {"Table.TheExportedTableIsTheOneChannelsUse", ExportedTable},
    {"Slot00.DeletingDestructor", Slot0Destructor},
    {"Slot01.CallChannel", Slot1CallChannel},
    {"Slot02.OneTimeInitialize", Slot2OneTimeInitialize},
    {"Slot03.DoEvent", Slot3DoEvent},
    {"Slot04.GetChannelType.RecordReturnedByValue", Slot4GetChannelType},
    {"Slot05.SaveChannel", Slot5SaveChannel},
    {"Slot06.LoadChannel", Slot6LoadChannel},
    {"Slot07.SetChannelInterfaceType", Slot7SetChannelInterfaceType},
    {"Slot08.GetChannelFromChannel", Slot8GetChannelFromChannel},
    {"Slot09.GetTimeStamp", Slot9GetTimeStamp},
    {"Slot10.SetTimeStamp", Slot10SetTimeStamp},
    {"Slot11.DoDependencyInit", Slot11DoDependencyInit},
    {"Slot12.SetMaterial", Slot12SetMaterial},
    {"Slot13.GetMaterial.MaterialReturnedByValue", Slot13GetMaterial},
    {"Slot14.SetMaterialStruct.ThreeVectorsAndAFloatByValue", Slot14SetMaterialStruct},
    {"Slot15.SetNewMaterial.WholeMaterialByValue", Slot15SetNewMaterial},
    {"Slot16.GetMaterialValue.InputKindsByValueRecords", Slot16GetMaterialValue},
    {"Slot17.SetMaterialValue", Slot17SetMaterialValue},
    {"Slot18.SetInternalMaterialValue", Slot18SetInternalMaterialValue},
    {"Slot19.GetInternalMaterialValue", Slot19GetInternalMaterialValue},
    {"ByValue.SignallingNaNsKeepTheirBitsThroughMemory", SignallingNaNsByValue},
    {nullptr, nullptr},
};

}  // namespace abi_check
