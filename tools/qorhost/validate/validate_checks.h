// The named checks of qorhost validate. Each builds its own host, loads the
// module itself and tears everything down again, so that it can run alone in
// a child process.
#pragma once

#include <string>
#include <vector>

namespace qorhost {

struct ValidateCheck {
    const char* name;
    const char* summary;
    // True when the module passed. False, with *failure saying what was
    // expected and what the module did, when it did not.
    bool (*run)(const std::string& modulePath, std::string* failure);
};

// Every check, in the order validate runs them.
const std::vector<ValidateCheck>& ValidateChecks();

// The check of that name, or null.
const ValidateCheck* FindValidateCheck(const std::string& name);

// ---- The checks, by group (one source each). ----

bool CheckExports(const std::string& modulePath, std::string* failure);
bool CheckDescriptor(const std::string& modulePath, std::string* failure);
bool CheckCreateDelete(const std::string& modulePath, std::string* failure);
bool CheckConstructionWithGraphics(const std::string& modulePath, std::string* failure);
bool CheckConstructionWithoutGraphics(const std::string& modulePath, std::string* failure);
bool CheckDependencyInit(const std::string& modulePath, std::string* failure);
bool CheckOneTimeInitialize(const std::string& modulePath, std::string* failure);
bool CheckRandomEvaluation(const std::string& modulePath, std::string* failure);
bool CheckSaveLoadBitExact(const std::string& modulePath, std::string* failure);
bool CheckDamagedScenes(const std::string& modulePath, std::string* failure);

}  // namespace qorhost
