// The slide form of a song's lines (TSimpleSNG::Tidy), as a template over
// the line type so that tests can count the work it does: every line is
// looked at a bounded number of times and moved at most once, so the work
// grows with the number of lines and their bytes, never with its square.
#pragma once

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace slide_form {

inline constexpr const char* kSlideSeparator = "---";

// Whitespace as the song format knows it: every control character and space.
inline bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 0x20; }

template <typename Line>
bool IsBlank(const Line& line)
{
    return std::all_of(line.begin(), line.end(), IsBlankChar);
}

// No blank lines at either end, no trailing whitespace, every run of blank
// or "---" lines one "---" separator. `Line` behaves as std::string does.
template <typename Line>
void Tidy(std::vector<Line>& lines)
{
    const auto first = std::find_if_not(lines.begin(), lines.end(), IsBlank<Line>);
    const auto last = std::find_if_not(lines.rbegin(), std::make_reverse_iterator(first), IsBlank<Line>).base();
    auto out = lines.begin();
    for (auto in = first; in != last; ++in) {
        while (!in->empty() && IsBlankChar(in->back())) in->pop_back();
        if (in->empty()) *in = kSlideSeparator;
        // Runs of separators, including "---" lines that were already in the
        // text, collapse to one.
        if (out != lines.begin() && *in == kSlideSeparator && *std::prev(out) == kSlideSeparator) continue;
        if (out != in) *out = std::move(*in);
        ++out;
    }
    lines.erase(out, lines.end());
}

}  // namespace slide_form
