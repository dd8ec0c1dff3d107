/*
 * Turns the text of a sweep option into a name with a list of values, and applies or labels one of
 * those values at a time. ParseSweep does all the checking and leaves exactly one of the two lists
 * filled, values or colours. WithSweptValue and SweptValueLabel rely on that: they tell the kind
 * of sweep by whether colours is empty, and index the list without a bounds check.
 */
#include "tools/qorhost/preview/sheet_sweep.h"

#include <algorithm>
#include <iterator>

#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/float_text.h"

namespace qorhost {

namespace {

// ParseSweep accepts these names and the error text lists them. A name added here also needs a
// branch in WithSweptValue, which returns base unchanged for one it does not know.
constexpr const char* kSweptNames[] = {"diffuse", "emissive", "specular",
                                       "power",   "alpha",    "texture-factor"};

bool KnownName(const std::string& name) {
    return std::any_of(std::begin(kSweptNames), std::end(kSweptNames),
                       [&](const char* known) { return name == known; });
}

bool IsColour(const std::string& name) {
    return name == "diffuse" || name == "emissive" || name == "specular";
}

std::string Grammar() {
    std::string names;
    for (const char* known : kSweptNames) {
        names += names.empty() ? known : std::string(", ") + known;
    }
    return "NAME=V1,V2,... with NAME one of " + names + " and 1 to " +
           std::to_string(kMostSweptValues) +
           " floats, or for diffuse, emissive and specular NAME=R,G,B/R,G,B/...";
}

// The items of list between its separators, in order.
std::vector<std::string> Split(const std::string& list, char separator) {
    // There is at least one item, and empty ones are kept: "5,,20" gives "5", "" and "20". A
    // missing value thus reaches the float parser and is not silently skipped.
    std::vector<std::string> items;
    std::string::size_type from = 0;
    while (true) {
        const std::string::size_type at = list.find(separator, from);
        items.push_back(list.substr(from, at == std::string::npos ? at : at - from));
        if (at == std::string::npos) {
            return items;
        }
        from = at + 1;
    }
}

}  // namespace

bool ParseSweep(const std::string& text, Sweep* sweep, std::string* error) {
    const std::string::size_type equals = text.find('=');
    // Filled aside and copied out at the end, so a failure leaves *sweep as it was.
    Sweep parsed;
    // Without '=' this takes the whole text, and the test below refuses it.
    parsed.name = text.substr(0, equals);
    if (equals == std::string::npos || !KnownName(parsed.name)) {
        *error = "a sweep is " + Grammar() + ", not \"" + Echoed(text) + "\"";
        return false;
    }
    const std::string list = text.substr(equals + 1);
    // One '/' anywhere makes it a list of colours. Without it, commas separate values, so
    // "diffuse=1,0,0" is three greys, white, black and black, and not one red.
    const bool colours = list.find('/') != std::string::npos;
    if (colours && !IsColour(parsed.name)) {
        *error = "a sweep is " + Grammar() + "; " + parsed.name + " is no colour, so \"" +
                 Echoed(text) + "\" cannot sweep colours";
        return false;
    }
    const std::vector<std::string> items = Split(list, colours ? '/' : ',');
    if (items.size() > kMostSweptValues) {
        *error = "a sweep is " + Grammar() + "; \"" + Echoed(text) + "\" has more than " +
                 std::to_string(kMostSweptValues);
        return false;
    }
    for (const std::string& item : items) {
        float value = 0.0f;
        D3DXVECTOR3 colour = {};
        // In a list of colours a lone float is a grey: "specular=1,0.8,0.2/0.5" yields the colours
        // 1,0.8,0.2 and 0.5,0.5,0.5.
        if (colours && ParseTriple(item, &colour)) {
            parsed.colours.push_back(colour);
        } else if (ParseFloat(item, &value)) {
            parsed.values.push_back(value);
            // Kept in both lists, so that a grey among colours holds its place in the order; the
            // list not needed is emptied after the loop.
            parsed.colours.push_back(D3DXVECTOR3{value, value, value});
        } else {
            *error = "a sweep is " + Grammar() + "; \"" + Echoed(item) + "\" in \"" + Echoed(text) +
                     "\" is " + (colours ? "no colour R,G,B nor a float" : "no float");
            return false;
        }
    }
    if (colours) {
        parsed.values.clear();
    } else {
        parsed.colours.clear();
    }
    *sweep = parsed;
    return true;
}

MaterialInputs WithSweptValue(MaterialInputs base, const Sweep& sweep, std::size_t index) {
    // For a sweep of colours this is just the red part, but the branches that use value are for
    // names ParseSweep allows no colours for.
    const float value = sweep.colours.empty() ? sweep.values[index] : sweep.colours[index].x;
    const D3DXVECTOR3 colour =
        sweep.colours.empty() ? D3DXVECTOR3{value, value, value} : sweep.colours[index];
    if (sweep.name == "diffuse") {
        base.diffuse = colour;
    } else if (sweep.name == "emissive") {
        base.emissive = colour;
    } else if (sweep.name == "specular") {
        base.specular = colour;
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
    if (sweep.colours.empty()) {
        return sweep.name + " " + FormatFloat(sweep.values[index]);
    }
    const D3DXVECTOR3& colour = sweep.colours[index];
    // Comparing bits and not floats lets a grey of NaN count as grey, and keeps 0 and -0 apart. A
    // grey is labelled with one number, as if it had been given as one.
    if (FloatBits(colour.x) == FloatBits(colour.y) && FloatBits(colour.y) == FloatBits(colour.z)) {
        return sweep.name + " " + FormatFloat(colour.x);
    }
    return sweep.name + " " + FormatFloat(colour.x) + "," + FormatFloat(colour.y) + "," +
           FormatFloat(colour.z);
}

}  // namespace qorhost
