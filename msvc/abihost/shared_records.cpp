#include "msvc/abihost/shared_records.h"

#include <cstring>
#include <new>

namespace shared_records {

namespace {

// A list is enough: a check run keeps a handful of distinct records.
template <typename Record>
struct Kept {
    Record record;
    Kept* next;
};

template <typename Record>
const Record* KeepIn(Kept<Record>*& list, const Record& record) {
    for (const Kept<Record>* kept = list; kept != nullptr; kept = kept->next) {
        if (std::memcmp(&kept->record, &record, sizeof record) == 0) {
            return &kept->record;
        }
    }
    auto* kept = new (std::nothrow) Kept<Record>{record, list};
    if (kept == nullptr) {
        return nullptr;
    }
    list = kept;
    return &kept->record;
}

Kept<ChildCreation>* declarations = nullptr;
Kept<ChannelType>* types = nullptr;
// At namespace scope: a function's static would need the C++ runtime's
// guarded initialisation, which this host does without.
const ChannelType defaultType;

}  // namespace

const ChildCreation* Keep(const ChildCreation& record) { return KeepIn(declarations, record); }

const ChannelType* Keep(const ChannelType& record) { return KeepIn(types, record); }

const ChannelType* DefaultType() { return &defaultType; }

}  // namespace shared_records
