// What SaveChannel writes and LoadChannel asks for after the base class's data.

#include "tests/behaviour/behaviour_tables.h"

namespace behaviour {

namespace {

const char* const kLoadAll[] = {
    "GetInfoIfTag(\"MATV\")", "CopyTagDataToPointer",   "GetInfoIfTag(\"MATF\")",
    "CopyTagDataToPointer",   "GetInfoIfTag(\"MADA\")", "CopyTagDataToPointer",
};

}  // namespace

// The material (68 bytes), the texture factor, the stored diffuse alpha.
const SavedBlock kSavedBlocks[] = {{"MATV", 68}, {"MATF", 4}, {"MADA", 4}};
const int kSavedBlockCount = sizeof kSavedBlocks / sizeof kSavedBlocks[0];

const Journal kLoadOfAllBlocks = JournalOf(kLoadAll);

}  // namespace behaviour
