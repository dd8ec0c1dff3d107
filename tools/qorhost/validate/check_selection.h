// Which checks a run of validate makes: all, or those that --check names.
#pragma once

#include <string>
#include <vector>

#include "tools/qorhost/validate/validate_checks.h"

namespace qorhost {

// Whether name matches pattern, in which '*' stands for any run of
// characters and '?' for any one; any other character stands for itself.
bool MatchesPattern(const std::string& pattern, const std::string& name);

// The checks of all, in their order, that match any of patterns (every
// check when patterns is empty). False, with *unmatched set to the pattern,
// when one of them matches no check.
bool SelectChecks(const std::vector<ValidateCheck>& all, const std::vector<std::string>& patterns,
                  std::vector<const ValidateCheck*>* selected, std::string* unmatched);

}  // namespace qorhost
