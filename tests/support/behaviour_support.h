// The behaviour tables (tests/behaviour/) in the suites' own terms: journals
// as vectors of lines, input values held by a world's inputs, materials from
// their 17 floats.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/platform/d3d8_types.h"
#include "tests/behaviour/behaviour_tables.h"
#include "tests/support/material_world.h"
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

// The world's six inputs hold values (the world must have its inputs).
inline void HoldInputs(MaterialWorld& world, const behaviour::InputValues& values) {
    world.diffuse->Hold({values.diffuse[0], values.diffuse[1], values.diffuse[2]});
    world.emissive->Hold({values.emissive[0], values.emissive[1], values.emissive[2]});
    world.specular->Hold({values.specular[0], values.specular[1], values.specular[2]});
    world.power->Hold(values.power);
    world.alphaDiffuse->Hold(values.alphaDiffuse);
    world.textureBlendFactor->Hold(values.textureBlendFactor);
}

// What the world's six inputs hold (the world must have its inputs).
inline behaviour::InputValues HeldInputs(const MaterialWorld& world) {
    const D3DXVECTOR3 diffuse = world.diffuse->Held();
    const D3DXVECTOR3 emissive = world.emissive->Held();
    const D3DXVECTOR3 specular = world.specular->Held();
    return behaviour::InputValues{
        {diffuse.x, diffuse.y, diffuse.z},    {emissive.x, emissive.y, emissive.z},
        {specular.x, specular.y, specular.z}, world.power->Held(),
        world.alphaDiffuse->Held(),           world.textureBlendFactor->Held()};
}

inline bool SameBits(const behaviour::InputValues& a, const behaviour::InputValues& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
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
