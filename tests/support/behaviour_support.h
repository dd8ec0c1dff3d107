// The behaviour tables (tests/behaviour/) in the suites' own terms: cases
// printed by name, journals as vectors of lines, materials from their 17
// floats.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/platform/d3d8_types.h"
#include "tests/behaviour/behaviour_tables.h"
#include "tests/support/materials.h"

// A case prints as its name, so that a failure names it.
namespace behaviour {
inline void PrintTo(const SetUpCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const NoDeviceCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const StoredEvaluationCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const ValueSetCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const NewMaterialCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const BaseDamageCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const SpecularCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const FactorCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.name; }
}  // namespace behaviour

inline std::vector<std::string> LinesOf(const behaviour::Journal& journal) {
    return std::vector<std::string>(journal.lines, journal.lines + journal.count);
}

// The material whose fields, Diffuse r .. Power, hold bits.
inline D3DMATERIAL8 MaterialOfBits(const std::uint32_t (&bits)[17]) {
    D3DMATERIAL8 material;
    const std::array<float*, 17> fields = MaterialFields(material);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SetBits(*fields[i], bits[i]);
    }
    return material;
}

inline D3DMATERIAL8 MaterialOfFloats(const float (&values)[17]) {
    D3DMATERIAL8 material;
    const std::array<float*, 17> fields = MaterialFields(material);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        *fields[i] = values[i];
    }
    return material;
}
