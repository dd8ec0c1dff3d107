// The behaviour tables (tests/behaviour/) in the suites' own terms: cases
// printed by name, journals as vectors of lines.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/behaviour/behaviour_tables.h"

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
