#include "tools/qorhost/preview/sheet_sweep.h"

#include <algorithm>
#include <iterator>

#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/float_text.h"

namespace qorhost {

namespace {

constexpr const char* kSweptNames[] = {"diffuse", "emissive", "specular",
                                       "power",   "alpha",    "texture-factor"};

bool KnownName(const std::string& name) {
    return std::any_of(std::begin(kSweptNames), std::end(kSweptNames),
                       [&](const char* known) { return name == known; });
}

std::string Grammar() {
    std::string names;
    for (const char* known : kSweptNames) {
        names += names.empty() ? known : std::string(", ") + known;
    }
    return "NAME=V1,V2,... with NAME one of " + names + " and 1 to " +
           std::to_string(kMostSweptValues) + " floats";
}

}  // namespace

bool ParseSweep(const std::string& text, Sweep* sweep, std::string* error) {
    const std::string::size_type equals = text.find('=');
    Sweep parsed;
    parsed.name = text.substr(0, equals);
    if (equals == std::string::npos || !KnownName(parsed.name)) {
        *error = "a sweep is " + Grammar() + ", not \"" + Echoed(text) + "\"";
        return false;
    }
    std::string::size_type from = equals + 1;
    while (true) {
        const std::string::size_type comma = text.find(',', from);
        const std::string item =
            text.substr(from, comma == std::string::npos ? comma : comma - from);
        float value;
        if (!ParseFloat(item, &value)) {
            *error = "a sweep is " + Grammar() + "; \"" + Echoed(item) + "\" in \"" + Echoed(text) +
                     "\" is no float";
            return false;
        }
        if (parsed.values.size() == kMostSweptValues) {
            *error = "a sweep is " + Grammar() + "; \"" + Echoed(text) + "\" has more than " +
                     std::to_string(kMostSweptValues);
            return false;
        }
        parsed.values.push_back(value);
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 1;
    }
    *sweep = parsed;
    return true;
}

MaterialInputs WithSweptValue(MaterialInputs base, const Sweep& sweep, std::size_t index) {
    const float value = sweep.values[index];
    const D3DXVECTOR3 grey = {value, value, value};
    if (sweep.name == "diffuse") {
        base.diffuse = grey;
    } else if (sweep.name == "emissive") {
        base.emissive = grey;
    } else if (sweep.name == "specular") {
        base.specular = grey;
    } else if (sweep.name == "power") {
        base.power = value;
    } else if (sweep.name == "alpha") {
        base.alpha = value;
    } else if (sweep.name == "texture-factor") {
        base.textureFactor = value;
    }
    return base;
}

std::string SweptValueLabel(const Sweep& sweep, std::size_t index) {
    return sweep.name + " " + FormatFloat(sweep.values[index]);
}

}  // namespace qorhost
