#include "tools/qorhost/preview/sheet_caption.h"

#include <algorithm>

#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/preview/sheet_text.h"

namespace qorhost {

namespace {

bool Swept(const std::string& name, const Sweep& across, const std::optional<Sweep>& down) {
    return across.name == name || (down && down->name == name);
}

std::string TripleText(const D3DXVECTOR3& value) {
    return FormatFloat(value.x) + "," + FormatFloat(value.y) + "," + FormatFloat(value.z);
}

template <typename Value, typename Text>
std::string Item(const std::string& name, const std::optional<Value>& value, Text text) {
    return name + " " + (value ? text(*value) : std::string("default"));
}

}  // namespace

Sweep DefaultAcrossSweep() { return Sweep{"power", {5.0f, 20.0f, 80.0f}}; }

Sweep DefaultDownSweep() { return Sweep{"specular", {0.0f, 0.5f, 1.0f}}; }

D3DXVECTOR3 DefaultSheetDiffuse() { return D3DXVECTOR3{0.5f, 0.1f, 0.1f}; }

std::vector<std::string> FixedValuesCaption(const MaterialInputs& base, const Sweep& across,
                                            const std::optional<Sweep>& down, bool blend,
                                            int width) {
    const auto single = [](float value) { return FormatFloat(value); };
    std::vector<std::string> items;
    const std::pair<std::string, std::string> values[] = {
        {"diffuse", Item("diffuse", base.diffuse, TripleText)},
        {"emissive", Item("emissive", base.emissive, TripleText)},
        {"specular", Item("specular", base.specular, TripleText)},
        {"power", Item("power", base.power, single)},
        {"alpha", Item("alpha", base.alpha, single)},
        {"texture-factor", Item("texture-factor", base.textureFactor, single)},
    };
    for (const auto& [name, item] : values) {
        if (!Swept(name, across, down)) {
            items.push_back(item);
        }
    }
    items.push_back(blend ? "blend on" : "blend off");

    std::vector<std::string> lines = {"fixed:"};
    for (const std::string& item : items) {
        const std::string longer = lines.back() + "  " + item;
        if (TextWidth(longer, 1) <= width || lines.back() == "fixed:") {
            lines.back() = longer;
        } else {
            lines.push_back("  " + item);
        }
    }
    return lines;
}

std::vector<std::string> SweepWarnings(const Sweep& across, const std::optional<Sweep>& down,
                                       bool blend) {
    std::vector<std::string> warnings;
    if (Swept("alpha", across, down) && !blend) {
        warnings.push_back(
            "alpha is swept, but without --blend the sphere is drawn opaque: alpha cannot show");
    }
    return warnings;
}

std::string PowerWithoutSpecularWarning(const std::vector<std::string>& labels, int cells, int of) {
    if (cells == 0) {
        return std::string();
    }
    std::string where =
        cells == of ? "in every cell"
                    : "in " + std::to_string(cells) + " of " + std::to_string(of) + " cells";
    std::vector<std::string> distinct;
    for (const std::string& label : labels) {
        if (std::find(distinct.begin(), distinct.end(), label) == distinct.end()) {
            distinct.push_back(label);
        }
    }
    std::string names;
    for (const std::string& label : distinct) {
        names += (names.empty() ? "" : ", ") + label;
    }
    return "power is swept, but " + where + (names.empty() ? "" : " (" + names + ")") +
           " the material has no specular highlight (D3DRS_SPECULARENABLE 0, its specular is "
           "0): power cannot show there";
}

}  // namespace qorhost
