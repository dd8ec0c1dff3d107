/*
 * Picks checks by wildcard patterns. Each pattern must first match some check, or the call fails
 * before *selected is touched; then the checks are walked in their own order, so one that several
 * patterns match is still taken once.
 */
#include "tools/qorhost/validate/check_selection.h"

#include <algorithm>

namespace qorhost {

bool MatchesPattern(const std::string& pattern, const std::string& name) {
    // The classic backtracking match: on a mismatch, the last '*' takes one
    // character more.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starName = n;
        } else if (star != std::string::npos) {
            // With "*ab" and "aab", the 'b' meets the second 'a'; the star then takes the first
            // 'a' and matching resumes at the second.
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, and stars left over match nothing: "ab*" fits "ab".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool SelectChecks(const std::vector<ValidateCheck>& all, const std::vector<std::string>& patterns,
                  std::vector<const ValidateCheck*>* selected, std::string* unmatched) {
    for (const std::string& pattern : patterns) {
        const bool matches = std::any_of(
            all.begin(), all.end(),
            [&pattern](const ValidateCheck& check) { return MatchesPattern(pattern, check.name); });
        if (!matches) {
            *unmatched = pattern;
            return false;
        }
    }
    selected->clear();
    for (const ValidateCheck& check : all) {
        const bool wanted =
            patterns.empty() ||
            std::any_of(patterns.begin(), patterns.end(), [&check](const std::string& pattern) {
                return MatchesPattern(pattern, check.name);
            });
        if (wanted) {
            // Points into all, which must outlive the selection and stay unchanged.
            selected->push_back(&check);
        }
    }
    return true;
}

}  // namespace qorhost
