// Saving and loading a material channel through the host's block saver and
// loader: what SaveChannel asks of the saver, and what LoadChannel takes back
// from whole, partial and damaged channel data.

#include <cstring>
#include <new>

#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "hostlib/load_group.h"
#include "plugin/module_guids.h"
#include "tests/behaviour/behaviour_checks.h"
#include "tests/behaviour/check_support.h"

namespace behaviour {

namespace {

// The widths the host knows for the material channel type.
const hostlib::BlockWidthTable& MaterialWidths() {
    return *hostlib::KnownBlockWidths(kMaterialChannelGuid);
}

// The three persisted members, bit for bit.
struct Persisted {
    // Seventeen floats of four bytes make 68 bytes, the size of the MATV block, so the whole
    // material is covered.
    std::uint32_t material[17];
    // Held as an integer because comparing floats would hide differences: a NaN never equals
    // itself, and +0.0 equals -0.0 although their bits differ.
    std::uint32_t factor;
    std::uint32_t alpha;
};

// Takes a snapshot that the checks can compare after a save or a load. The result is a plain copy,
// so it stays valid when the channel changes later.
Persisted PersistedOf(const Mev_DX8_MaterialChannel& channel) {
    Persisted persisted;
    // The copies go through memcpy, so no float is ever read or assigned on the way and a
    // signalling NaN keeps its bits.
    std::memcpy(persisted.material, &channel.material, sizeof persisted.material);
    std::memcpy(&persisted.factor, &channel.textureBlendFactor, 4);
    std::memcpy(&persisted.alpha, &channel.alphaDiffuse, 4);
    return persisted;
}

// What the channel holds before a load, unlike what a file carries.
void HoldBeforeLoad(Mev_DX8_MaterialChannel& channel) {
    // Must run before a load and before the snapshot that the load is compared with.
    channel.material = DistinctMaterial();
    // The file's last material value is 116, so a power of 7 keeps the two materials apart
    // whatever DistinctMaterial gives.
    channel.material.Power = 7.0f;
    // The file carries 0.75 here and 0.125 for the alpha, so a member that was not loaded cannot
    // pass for a loaded one.
    channel.textureBlendFactor = 0.25f;
    channel.alphaDiffuse = 0.375f;
}

// Appends the table's blocks to saver.
void AddBlocks(hostlib::BlockSaver& saver, const CaseBlock* blocks, int count) {
    // The answers of the saver's calls are not looked at here; the callers ask file->Intact() once
    // all blocks are in.
    for (int i = 0; i < count; ++i) {
        // FillPayload writes blocks[i].size bytes without knowing the room, so no case may ask for
        // more than 128. The largest in the tables is 100.
        std::uint8_t payload[128];
        FillPayload(blocks[i], payload);
        saver.SaveTag(blocks[i].tag);
        // The size comes from the case, not from the payload, which is how a MATV of 40 bytes gets
        // into a file that is otherwise well formed.
        saver.SaveBlockSize(blocks[i].size);
        saver.SaveDataToFile(payload, blocks[i].size);
    }
}

// The bench's journal against the lines of first and then second, and no
// more lines than those and more.
void ExpectJournalOf(Expectations& expect, Bench& bench, const Journal& first,
                     const Journal& second, int more = 0) {
    // Either journal may be empty: with Journal{nullptr, 0} as second, the index below never
    // reaches second.lines.
    const int count = first.count + second.count;
    // The lines counted by more are not compared here; a caller that passes it has to check them
    // itself, as CheckSaveJournal does.
    expect.Expect(bench.JournalCount() == count + more, TextLine()
                                                            .Add("the journal holds ")
                                                            .AddInt(bench.JournalCount())
                                                            .Add(" lines, expected ")
                                                            .AddInt(count + more));
    // Bounded by both counts, so a journal that is too short is reported above and then compared
    // only as far as it goes.
    for (int i = 0; i < count && i < bench.JournalCount(); ++i) {
        const char* expected = i < first.count ? first.lines[i] : second.lines[i - first.count];
        expect.Expect(std::strcmp(bench.JournalLine(i), expected) == 0,
                      TextLine()
                          .Add("line ")
                          .AddInt(i)
                          .Add(" is \"")
                          .Add(bench.JournalLine(i))
                          .Add("\", expected \"")
                          .Add(expected)
                          .Add("\""));
    }
}

// The message of a load fault names what holds.
void ExpectNamed(Expectations& expect, const char* message, const TextLine& what) {
    // Looks for a part of the message, not the whole, so the wording around the tag, offset and
    // sizes may change without failing the checks.
    expect.Expect(
        Contains(message, what.Text()),
        TextLine().Add("the fault's message \"").Add(message).Add("\" lacks ").Add(what.Text()));
}

// The persisted members before a save, each its own value: distinct values,
// so that a member written to another's place shows, and values whose bits a
// float copy would change (NaNs with payloads, signalling ones among them,
// both zeros, the infinities, a subnormal).
struct SavedValues {
    const char* name;
    Persisted persisted;
};
// The first row holds 100 to 116 and a factor of 0.75. Both rows save an alpha of 0x80000000,
// negative zero: a new channel holds +0.0 there, so a lost alpha shows only because bits are
// compared.
const SavedValues kSavedValues[] = {
    {"distinct",
     {{0x42C80000u, 0x42CA0000u, 0x42CC0000u, 0x42CE0000u, 0x42D00000u, 0x42D20000u, 0x42D40000u,
       0x42D60000u, 0x42D80000u, 0x42DA0000u, 0x42DC0000u, 0x42DE0000u, 0x42E00000u, 0x42E20000u,
       0x42E40000u, 0x42E60000u, 0x42E80000u},
      0x3F400000u,
      0x80000000u}},
    {"bit patterns",
     {{0x7FC00001u, 0xFFC12345u, 0x7F800001u, 0xFF812345u, 0x80000000u, 0x00000000u, 0x7F800000u,
       0xFF800000u, 0x00000001u, 0x3F800000u, 0x7FC00001u, 0xFFC12345u, 0x7F800001u, 0xFF812345u,
       0x80000000u, 0x00000000u, 0x7F800000u},
      0xFFC00ABCu,
      0x80000000u}},
};

}  // namespace

// The base data, then each block of the channel's own: its tag, its size,
// its data.
void CheckSaveJournal(BenchMaker& maker, Expectations& expect) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        // This saver is given the bench's host because its calls are to be journalled. The savers
        // that only build file data are made without one.
        hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver(bench.host);
        // Expect answers the condition it was given, so it serves as the guard too; nothrow new
        // gives null instead of throwing.
        if (!expect.Expect(saver != nullptr, "no saver")) {
            return;
        }
        HoldBeforeLoad(*bench.channel);
        bench.StartJournal();
        expect.Expect(bench.channel->SaveChannel(*saver), "SaveChannel answered false");
        bench.StopJournal();
        expect.Expect(saver->Intact(), TextLine().Add("the saver failed: ").Add(saver->Error()));
        expect.Expect(saver->BetweenBlocks(), "the saver was left inside a block");
        // The nine base lines are compared here and the channel's own 3 * 3 lines are only
        // counted, which makes 18 in all. The loop below compares those nine.
        ExpectJournalOf(expect, bench, kBaseSaveJournal, Journal{nullptr, 0}, 3 * kSavedBlockCount);
        for (int i = 0; i < kSavedBlockCount; ++i) {
            const SavedBlock& block = kSavedBlocks[i];
            const int at = kBaseSaveJournal.count + 3 * i;
            const auto size = static_cast<std::int32_t>(block.size);
            // The order matters as much as the words: tag, then size, then data. For MATF the
            // lines are SaveTag("MATF"), SaveBlockSize(4) and SaveDataToFile(4).
            const TextLine expected[3] = {TextLine().Add("SaveTag(\"").Add(block.tag).Add("\")"),
                                          TextLine().Add("SaveBlockSize(").AddInt(size).Add(")"),
                                          TextLine().Add("SaveDataToFile(").AddInt(size).Add(")")};
            // The second condition keeps a short journal from being read past its end; the missing
            // lines have already been reported by the count.
            for (int j = 0; j < 3 && at + j < bench.JournalCount(); ++j) {
                expect.Expect(std::strcmp(bench.JournalLine(at + j), expected[j].Text()) == 0,
                              TextLine()
                                  .Add("line ")
                                  .AddInt(at + j)
                                  .Add(" is \"")
                                  .Add(bench.JournalLine(at + j))
                                  .Add("\", expected \"")
                                  .Add(expected[j].Text())
                                  .Add("\""));
            }
        }
        delete saver;
    });
}

// A saver refusing its writes from one on: the channel's answer and every
// call the saver receives.
void CheckSaveRefusal(BenchMaker& maker, Expectations& expect, const SaveRefusalCase& refusal) {
    // The cases split at the ninth write. When a write of the base data is refused, SaveChannel
    // answers false and writes no block of its own; when only a write of its own blocks is
    // refused, it still answers true and makes all its calls.
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver(bench.host);
        if (!expect.Expect(saver != nullptr, "no saver")) {
            return;
        }
        // Each SaveTag, SaveBlockSize and SaveDataToFile counts as one write. With 12 taken, the
        // base's nine and the three of MATV succeed, and the tag of MATF is the first one refused.
        saver->RefuseWritesAfter(refusal.writesTaken);
        bench.StartJournal();
        const bool answer = bench.channel->SaveChannel(*saver);
        bench.StopJournal();
        // The message states the answer that was given, which is the opposite of the one expected.
        expect.Expect(answer == refusal.answer,
                      refusal.answer ? "SaveChannel answered false" : "SaveChannel answered true");
        // Refused calls are in the expected journal too, so this also shows that a refusal does
        // not cut a run of writes short: with 0 taken, all nine base lines are still there.
        ExpectJournal(expect, bench, refusal.journal);
        delete saver;
    });
}

// A whole save loaded into a new channel: what the load asks, and every bit,
// for each set of values saved.
void CheckLoadJournal(BenchMaker& maker, Expectations& expect) {
    for (const SavedValues& values : kSavedValues) {
        // Labels what is reported from here on with the row's name; the label stays until the next
        // InCase, hence the null after the loop.
        expect.InCase(values.name);
        WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
            hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
            Mev_DX8_MaterialChannel* fresh = bench.MakeChannel();
            // There is no early return on failure, so the delete below is reached either way;
            // deleting a null saver does nothing.
            if (expect.Expect(saver != nullptr && fresh != nullptr, "no saver or channel")) {
                Mev_DX8_MaterialChannel& channel = *bench.channel;
                const Persisted& given = values.persisted;
                // The bits are copied in, not assigned as floats, so the channel holds exactly the
                // row's patterns before the save.
                std::memcpy(&channel.material, given.material, sizeof given.material);
                std::memcpy(&channel.textureBlendFactor, &given.factor, 4);
                std::memcpy(&channel.alphaDiffuse, &given.alpha, 4);
                expect.Expect(channel.SaveChannel(*saver), "SaveChannel answered false");
                // The loader is handed the saver's own bytes. It ends with this block, before the
                // saver is deleted.
                hostlib::BlockLoader loader(saver->Bytes(), saver->Size(), MaterialWidths(), 0,
                                            bench.host);
                // Started only after the save, so that the journal holds the load alone: four base
                // lines and six for the channel's three blocks.
                bench.StartJournal();
                // A group of the host's own, which the channel passes on to its base.
                int groupMarker = 0;
                // Only the address counts, since the base is expected to receive this very
                // pointer. An int lies behind it, not a group, so nothing may read through it.
                Qor_ChannelGroup* group = reinterpret_cast<Qor_ChannelGroup*>(&groupMarker);
                expect.Expect(fresh->LoadChannel(loader, group), "LoadChannel answered false");
                bench.StopJournal();
                expect.Expect(hostlib::LastBaseLoadGroup() == group,
                              "the base's LoadChannel was not handed the host's group");
                ExpectJournalOf(expect, bench, kBaseLoadJournal, kLoadOfAllBlocks);
                const Persisted saved = PersistedOf(channel);
                const Persisted loaded = PersistedOf(*fresh);
                // Compares the saving channel with the row. Without this, a save that altered the
                // channel could go unseen, as the next check compares only the two channels.
                expect.Expect(SameBytes(&saved, &given, sizeof saved),
                              "the channel does not hold the values saved");
                // One compare covers all three members, because Persisted is 19 integers of four
                // bytes with no padding between them.
                expect.Expect(SameBytes(&saved, &loaded, sizeof saved), "a loaded bit differs");
                expect.Expect(loader.Intact(), "the loader recorded a fault");
            }
            delete saver;
        });
    }
    expect.InCase(nullptr);
}

// Partial and damaged blocks after whole base data, loaded into a copy of
// the channel placed in guarded storage, so that a write past its end shows.
void CheckLoadingBlocks(BenchMaker& maker, Expectations& expect, const BlockCase& load) {
    // A MATV of 100 bytes is 32 longer than the material, and the guard leaves room to see such an
    // excess if it runs past the channel's end.
    constexpr unsigned long kGuard = 64;
    constexpr unsigned long kStorage = sizeof(Mev_DX8_MaterialChannel) + kGuard;
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        hostlib::BlockSaver* file = new (std::nothrow) hostlib::BlockSaver();
        auto* storage = new (std::nothrow) std::uint8_t[kStorage];
        if (!expect.Expect(file != nullptr && storage != nullptr, "no room")) {
            // Either allocation may have failed alone, so both are released; the null one is
            // ignored.
            delete[] storage;
            delete file;
            return;
        }
        HoldBeforeLoad(*bench.channel);
        // Naming the class passes by the channel's override, so the file gets only TYPE, NAME and
        // LINK. The case's blocks then take the place of the channel's own.
        expect.Expect(bench.channel->Qor_Channel::SaveChannel(*file),
                      "the base's SaveChannel answered false");
        AddBlocks(*file, load.blocks, load.blockCount);
        expect.Expect(file->Intact(), TextLine().Add("the file failed: ").Add(file->Error()));
        // Must come before the copy: it gives the guard bytes their known value, and done later it
        // would overwrite the channel.
        std::memset(storage, 0xCD, kStorage);
        if (!expect.Expect(bench.CopyChannelInto(storage, *bench.channel),
                           "no copy of the channel could be made")) {
            // No channel was made in the storage, so there is none to end, and the bytes are
            // simply released.
            delete[] storage;
            delete file;
            return;
        }
        auto* channel = reinterpret_cast<Mev_DX8_MaterialChannel*>(storage);
        // Kept because this pointer would be the first thing hit by material data longer than the
        // material.
        GraphicsChannel* const graphicsBefore = channel->graphics;
        const Persisted before = PersistedOf(*channel);

        hostlib::BlockLoader loader(file->Bytes(), file->Size(), MaterialWidths(), 0, bench.host);
        bench.StartJournal();
        // True is expected in every block case, the damaged ones included: a bad block of the
        // channel's own is recorded by the loader but does not fail the load.
        expect.Expect(channel->LoadChannel(loader, nullptr), "LoadChannel answered false");
        bench.StopJournal();
        const Persisted after = PersistedOf(*channel);
        // The channel asks for MATV, MATF and MADA in that order whatever their order in the file,
        // so the reversed case shares its journal with the ordinary one.
        ExpectJournalOf(expect, bench, kBaseLoadJournal, load.journal);
        // It is all or nothing: a MATV of 40 bytes carries ten good floats, yet all 17 must still
        // be those from before the load.
        expect.Expect(
            SameBytes(after.material, load.materialLoaded ? kFileMaterialBits : before.material,
                      sizeof after.material),
            load.materialLoaded ? "the material was not loaded" : "the material changed");
        // Loading is judged for each member on its own, so damage to MATF must not keep MATV or
        // MADA from being taken.
        const std::uint32_t factor = load.factorLoaded ? kFileFactorBits : before.factor;
        expect.Expect(after.factor == factor, Number("the factor", after.factor, factor));
        const std::uint32_t alpha = load.alphaLoaded ? kFileAlphaBits : before.alpha;
        expect.Expect(after.alpha == alpha, Number("the alpha", after.alpha, alpha));
        expect.Expect(channel->graphics == graphicsBefore,
                      "the member after the material was written");
        bool guardsIntact = true;
        for (unsigned long i = sizeof(Mev_DX8_MaterialChannel); i < kStorage; ++i) {
            guardsIntact = guardsIntact && storage[i] == 0xCD;
        }
        expect.Expect(guardsIntact, "bytes past the channel were written");
        // The storage was allocated as bytes, so delete[] would not run the channel's destructor.
        // The channel has to be ended first, and after its last use above.
        bench.EndChannelIn(storage);

        // A null errorTag means that no fault is expected. A block that is merely absent counts as
        // such a case; only a wrong size is a fault.
        if (load.errorTag == nullptr) {
            expect.Expect(loader.ErrorCount() == 0, "the loader recorded a fault");
        } else if (expect.Expect(loader.ErrorCount() == 1, "the loader did not record one fault")) {
            const hostlib::LoadError& error = loader.ErrorAt(0);
            // The offset is searched for in the file's bytes, independently of the loader, so it
            // follows the length of the base data and needs no column in the table.
            const unsigned long offset = FindBlock(file->Bytes(), file->Size(), load.errorTag);
            expect.Expect(std::strcmp(error.tag, load.errorTag) == 0,
                          TextLine().Add("the fault names ").Add(error.tag));
            // For the MATV of 40 bytes, the fault must give 40 as the size found and 68 as the
            // width expected.
            expect.Expect(
                error.blockSize == load.errorSize && error.widthExpected == load.errorWidth,
                TextLine()
                    .Add("the fault names ")
                    .AddInt(static_cast<std::int32_t>(error.blockSize))
                    .Add(" bytes where ")
                    .AddInt(static_cast<std::int32_t>(error.widthExpected))
                    .Add(" were expected"));
            expect.Expect(error.offset == offset, "the fault names another offset");
            const char* message = error.message.Text();
            ExpectNamed(expect, message, TextLine().Add("\"").Add(load.errorTag).Add("\""));
            ExpectNamed(expect, message,
                        TextLine().Add("offset ").AddInt(static_cast<std::int32_t>(offset)));
            ExpectNamed(expect, message,
                        TextLine().AddInt(static_cast<std::int32_t>(load.errorSize)).Add(" bytes"));
            ExpectNamed(expect, message,
                        TextLine()
                            .AddInt(static_cast<std::int32_t>(load.errorWidth))
                            .Add(" were expected"));
        }
        delete[] storage;
        delete file;
    });
}

// Damaged base data: the load fails, asks for nothing of the channel's own,
// and changes nothing.
void CheckBaseCannotLoad(BenchMaker& maker, Expectations& expect, const BaseDamageCase& damage) {
    // These blocks are whole on purpose: if the load went on after the base had failed, it would
    // find them and the members would change.
    const CaseBlock kChannelBlocks[] = {{"MATV", Payload::kMaterial, 68},
                                        {"MATF", Payload::kFactor, 4},
                                        {"MADA", Payload::kAlpha, 4}};
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        hostlib::BlockSaver* file = new (std::nothrow) hostlib::BlockSaver();
        if (!expect.Expect(file != nullptr, "no saver")) {
            return;
        }
        AddBlocks(*file, damage.base, damage.baseCount);
        AddBlocks(*file, kChannelBlocks, 3);
        // The file is sound as a sequence of blocks; only what the base blocks contain, or which
        // are present, is wrong.
        expect.Expect(file->Intact(), TextLine().Add("the file failed: ").Add(file->Error()));
        HoldBeforeLoad(*bench.channel);
        // Differs from the "DX8 Material" that the NAME blocks carry. In the cases without a
        // usable LINK the name has been read by the time the load fails, and it still must not
        // reach the channel.
        bench.channel->AssignName("Before");
        const Persisted before = PersistedOf(*bench.channel);
        hostlib::BlockLoader loader(file->Bytes(), file->Size(), MaterialWidths(), 0, bench.host);
        bench.StartJournal();
        expect.Expect(!bench.channel->LoadChannel(loader, nullptr), "LoadChannel answered true");
        bench.StopJournal();
        // The empty second journal means that the base's lines are the last: no question about
        // MATV, MATF or MADA may follow.
        ExpectJournalOf(expect, bench, damage.journal, Journal{nullptr, 0});
        const Persisted after = PersistedOf(*bench.channel);
        expect.Expect(SameBytes(&before, &after, sizeof before), "a persisted member changed");
        expect.Expect(std::strcmp(bench.channel->ChannelName(), "Before") == 0, "the name changed");
        delete file;
    });
}

}  // namespace behaviour
