/*
 * Ties each check's name and summary to the function that runs it, and finds a check by name. A
 * parent run hands its child process the name, and the child gets the function back through this
 * same table.
 */
#include "tools/qorhost/validate/validate_checks.h"

namespace qorhost {

const std::vector<ValidateCheck>& ValidateChecks() {
    // Built on the first call and never changed, so pointers to its entries stay valid for later
    // callers. Names must be unique, since the lookup takes the first match, and "exports" must
    // equal kGateCheck, or the run goes on without a gate.
    static const std::vector<ValidateCheck> checks = {
        {"exports", "the module loads and exports GetType and InitDLL", CheckExports},
        {"descriptor", "GetType answers one record: \"DX8 Material\" and both GUIDs",
         CheckDescriptor},
        {"create-delete", "a thousand channels created with InitDLL and deleted",
         CheckCreateDelete},
        {"construct-with-graphics", "construction on a host with a graphics channel",
         CheckConstructionWithGraphics},
        {"construct-without-graphics", "construction and use on a host without one",
         CheckConstructionWithoutGraphics},
        {"dependency-init", "DoDependencyInit names the graphics channel type",
         CheckDependencyInit},
        {"one-time-initialize", "OneTimeInitialize writes the defaults into the inputs",
         CheckOneTimeInitialize},
        {"evaluate-random-inputs", "frames with random inputs, NaN and infinities included",
         CheckRandomEvaluation},
        {"save-load-bit-exact", "save then load keeps every bit, NaN payloads and -0 included",
         CheckSaveLoadBitExact},
        {"load-damaged-scenes", "truncated, mutated and oversized scenes fail cleanly",
         CheckDamagedScenes},
    };
    return checks;
}

// Compares the whole name, case included: "Exports" or "export*" gives null.
const ValidateCheck* FindValidateCheck(const std::string& name) {
    for (const ValidateCheck& check : ValidateChecks()) {
        if (name == check.name) {
            return &check;
        }
    }
    return nullptr;
}

}  // namespace qorhost
