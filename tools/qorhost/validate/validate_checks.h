// The named checks of qorhost validate. Each builds its own host, loads the
// module itself and tears everything down again, so that it can run alone in
// a child process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorhost {

// What a check is given.
struct CheckContext {
    std::string modulePath;
    // Where the random inputs of a check start; a failure names it, so that
    // the same run can be made again with --seed.
    std::uint32_t seed = 0;
    // The folder into which a failing check writes what it compared (the
    // expected and the actual bytes), created when first needed; the
    // failure names the files.
    std::string artifactFolder;
};

// The seed of a run that names none.
inline constexpr std::uint32_t kDefaultSeed = 20261231u;

struct ValidateCheck {
    const char* name;
    const char* summary;
    // True when the module passed. False, with *failure saying what was
    // expected and what the module did, when it did not.
    bool (*run)(const CheckContext& context, std::string* failure);
};

// Every check, in the order validate runs them.
const std::vector<ValidateCheck>& ValidateChecks();

// The check of that name, or null.
const ValidateCheck* FindValidateCheck(const std::string& name);

// ---- The checks, by group (one source each). ----

bool CheckExports(const CheckContext& context, std::string* failure);
bool CheckDescriptor(const CheckContext& context, std::string* failure);
bool CheckCreateDelete(const CheckContext& context, std::string* failure);
bool CheckConstructionWithGraphics(const CheckContext& context, std::string* failure);
bool CheckConstructionWithoutGraphics(const CheckContext& context, std::string* failure);
bool CheckDependencyInit(const CheckContext& context, std::string* failure);
bool CheckOneTimeInitialize(const CheckContext& context, std::string* failure);
bool CheckRandomEvaluation(const CheckContext& context, std::string* failure);
bool CheckSaveLoadBitExact(const CheckContext& context, std::string* failure);
bool CheckDamagedScenes(const CheckContext& context, std::string* failure);

}  // namespace qorhost
