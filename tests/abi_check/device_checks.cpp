// One evaluation on Wine's real device, read back from the device, and the
// material's round trip through the saver and the loader.

#include <cstring>
#include <new>

#include "channel/material_channel.h"
#include "tests/abi_check/check.h"

namespace abi_check {

namespace {

// Reads the material as 17 consecutive floats, four colours of four components and then the power,
// and prints each one's bits in hexadecimal, so that values which would look alike as decimals
// still differ in a fault message. It answers the same line, which is what lets calls nest.
TextLine& AddMaterial(TextLine& line, const D3DMATERIAL8& material) {
    const float* values = &material.Diffuse.r;
    for (int i = 0; i < 17; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        line.Add(i == 0 ? "" : " ").AddHex(bits, 8);
    }
    return line;
}

void EvaluationOnTheDevice(const Context& context, Checker& checker) {
    World* world = MakeWorld(context, kWithGraphics | kWithInputs);
    // Expect answers its condition, so it serves as the guard too. The world may exist without a
    // channel, hence the delete before leaving.
    if (!checker.Expect(world != nullptr && world->channel != nullptr, "no world could be made")) {
        delete world;
        return;
    }
    // Other values first, so that only this evaluation can leave the expected ones.
    D3DMATERIAL8 cleared = {};
    context.device->SetMaterial(&cleared);
    context.device->SetRenderState(D3DRS_SPECULARENABLE, 0);
    context.device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);

    world->channel->CallChannel();

    D3DMATERIAL8 onDevice = {};
    const HRESULT read = context.device->GetMaterial(&onDevice);
    const D3DMATERIAL8 expected = EvaluatedMaterial();
    TextLine materialFault;
    // The inner call runs first and adds the device's values; the separator follows, and then the
    // outer call adds the expected ones.
    AddMaterial(AddMaterial(materialFault.Add("device material "), onDevice).Add(", expected "),
                expected);
    checker.Expect(SUCCEEDED(read) && SameBytes(&onDevice, &expected, sizeof expected),
                   materialFault);

    // Zero matches neither expected value, so a read that wrote nothing fails the checks below.
    DWORD specular = 0;
    DWORD factor = 0;
    context.device->GetRenderState(D3DRS_SPECULARENABLE, &specular);
    context.device->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
    checker.Expect(specular == 1, TextLine()
                                      .Add("D3DRS_SPECULARENABLE ")
                                      .AddInt(static_cast<std::int32_t>(specular))
                                      .Add(", expected 1"));
    // 0.5 x 255 = 127.5, truncated to 127 in the alpha byte.
    checker.Expect(
        factor == 0x7F000000u,
        TextLine().Add("D3DRS_TEXTUREFACTOR 0x").AddHex(factor, 8).Add(", expected 0x7F000000"));
    delete world;
}

// Bit patterns an arithmetic copy would change: a signalling NaN, a NaN with
// a payload, negative zero, the smallest subnormal, infinity.
const std::uint32_t kSpecialBits[] = {0x7FA00001u, 0xFFC12345u, 0x80000000u, 0x00000001u,
                                      0x7F800000u};

// The first five floats take the patterns as they are; later ones are XORed with their index, so
// no two of the 17 are equal and swapped members would show. Float 5, for instance, gets
// 0x7FA00001 ^ 5 = 0x7FA00004.
void FillWithBits(Mev_DX8_MaterialChannel& channel) {
    std::uint32_t bits[17];
    for (int i = 0; i < 17; ++i) {
        bits[i] = kSpecialBits[i % 5] ^ (i < 5 ? 0u : static_cast<std::uint32_t>(i));
    }
    // Copied as bytes, since passing a signalling NaN through a floating-point load can quiet it.
    std::memcpy(&channel.material, bits, sizeof bits);
    std::memcpy(&channel.textureBlendFactor, &kSpecialBits[0], 4);
    std::memcpy(&channel.alphaDiffuse, &kSpecialBits[1], 4);
}

void SaveThenLoad(const Context& context, Checker& checker) {
    World* world = MakeWorld(context, kWithGraphics);
    hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
    Qor_Channel* loaded = world != nullptr ? context.initDll() : nullptr;
    if (checker.Expect(
            world != nullptr && world->channel != nullptr && saver != nullptr && loaded != nullptr,
            "no world could be made")) {
        auto& original = *static_cast<Mev_DX8_MaterialChannel*>(world->channel);
        auto& copy = *static_cast<Mev_DX8_MaterialChannel*>(loaded);
        loaded->SetTypeRecord(*context.getType());
        FillWithBits(original);
        checker.Expect(world->channel->SaveChannel(*saver), "SaveChannel answered false");
        hostlib::BlockLoader* loader = LoaderOf(*saver);
        TextLine why;
        checker.Expect(loader != nullptr && LoadRefusingMisfits(*loader, *loaded, &why),
                       TextLine().Add("the load was refused: ").Add(why.Text()));
        delete loader;
        // Bytes are compared because a NaN is unequal even to itself under ==, and negative zero
        // equals zero.
        checker.Expect(SameBytes(&copy.material, &original.material, sizeof copy.material) &&
                           SameBytes(&copy.textureBlendFactor, &original.textureBlendFactor, 4) &&
                           SameBytes(&copy.alphaDiffuse, &original.alphaDiffuse, 4),
                       "the loaded members differ from the saved ones in some bit");
    }
    // The channel goes before the world, because its destruction is still reported to the world's
    // host.
    delete loaded;
    delete saver;
    delete world;
}

// Writes a stream by hand whose one misfit is the width of "MATF", then looks for three things: a
// refusal, the exact message, and a channel left alone, judged both by its bytes and by the host's
// journal.
void WrongWidthRefused(const Context& context, Checker& checker) {
    World* world = MakeWorld(context, kWithGraphics);
    hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
    if (checker.Expect(world != nullptr && world->channel != nullptr && saver != nullptr,
                       "no world could be made")) {
        auto& channel = *static_cast<Mev_DX8_MaterialChannel*>(world->channel);
        // The base block, then "MATF" one byte short, then a whole "MATV".
        world->channel->Qor_Channel::SaveChannel(*saver);
        const float shortFactor = 0.25f;
        saver->SaveTag("MATF");
        // The declared size agrees with the three bytes written, so the stream itself stays well
        // formed and only the width is wrong.
        saver->SaveBlockSize(3);
        saver->SaveDataToFile(&shortFactor, 3);
        const D3DMATERIAL8 material = EvaluatedMaterial();
        saver->SaveTag("MATV");
        saver->SaveBlockSize(sizeof material);
        saver->SaveDataToFile(&material, sizeof material);

        // Filled after the blocks are written, so the channel does not simply hold the stream's
        // values already, and a partial load would alter the snapshot taken next.
        FillWithBits(channel);
        unsigned char before[sizeof(Mev_DX8_MaterialChannel)];
        std::memcpy(before, static_cast<const void*>(&channel), sizeof before);
        hostlib::BlockLoader* loader = LoaderOf(*saver);
        // The journal starts only now, so that just the calls made during the load are counted.
        world->host.Calls().Start();
        TextLine why;
        checker.Expect(loader != nullptr && !LoadRefusingMisfits(*loader, *world->channel, &why),
                       "a 3-byte MATF was accepted");
        checker.Expect(
            std::strcmp(why.Text(),
                        "block \"MATF\" at offset 77 holds 3 bytes where 4 were expected") == 0,
            TextLine().Add("the error reads ").Add(why.Text()));
        delete loader;
        checker.Expect(SameBytes(before, &channel, sizeof before), "the channel changed");
        checker.Expect(world->host.Calls().Count() == 0, "the channel was asked to load");
    }
    delete saver;
    delete world;
}

}  // namespace

// The null pair ends the table; a new check goes above it.
const NamedCheck kDeviceChecks[] = {
    {"Device.OneEvaluationWithSixInputsReadBackFromTheDevice", EvaluationOnTheDevice},
    {"Persistence.SaveThenLoadIsBitExact", SaveThenLoad},
    {"Persistence.AWrongWidthIsRefusedBeforeTheChannelChanges", WrongWidthRefused},
    {nullptr, nullptr},
};

}  // namespace abi_check
