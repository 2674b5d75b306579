#include "library/NumberText.h"

#include <charconv>
#include <cmath>

namespace {

// A fixed double needs at most 309 digits before the point, and the
// shortest exact form of the smallest one about 330 after "0.".
constexpr size_t kLongestFixed = 400;

bool IsWhole(double value) { return std::isfinite(value) && std::trunc(value) == value; }

}  // namespace

std::string NumberText(double value, int decimals)
{
    if (value == 0) value = 0;  // a stored -0 is no negative number
    char text[kLongestFixed];
    const auto result = IsWhole(value) ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0)
                        : decimals < 0
                            ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                            : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::string NumberText(double value) { return NumberText(value, -1); }
