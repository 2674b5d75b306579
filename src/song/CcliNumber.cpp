#include "song/CcliNumber.h"

#include <algorithm>
#include <array>

namespace {

// CCLI's song numbers have at most 10 digits; a longer run of digits is a
// different kind of number that a report to CCLI would not match.
constexpr size_t kMaxDigits = 10;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
        const char upper = t >= 'a' && t <= 'z' ? static_cast<char>(t - 'a' + 'A') : t;
        return p == upper;
    });
}

}  // namespace

CcliNumber ReadCcliNumber(std::string_view songNumber)
{
    std::string_view rest = Trimmed(songNumber);
    if (rest.empty()) return {};
    // The longest first, so that "CCLI#" does not leave its "#" behind.
    for (const std::string_view prefix : std::array<std::string_view, 3>{"CCLI#", "CCLI", "#"}) {
        if (StartsWithIgnoringCase(rest, prefix)) {
            rest = Trimmed(rest.substr(prefix.size()));
            break;
        }
    }
    if (rest.empty() || rest.size() > kMaxDigits || !std::all_of(rest.begin(), rest.end(), IsDigit))
        return {std::string(), true};
    return {std::string(rest), false};
}
