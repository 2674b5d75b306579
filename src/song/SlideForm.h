// The slide form of a song's lines (TSimpleSNG::Tidy), as a template over
// the line type so that tests can count the work it does: every line is
// looked at a bounded number of times and moved at most once, so the work
// grows with the number of lines and their bytes, never with its square.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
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

// Drops from `text` every empty line that follows an empty line ("\r\n"
// line ends, as the rich text converter writes them), in place. Tidy makes
// the same slides of the result, and lyrics of nothing but paragraph marks
// then cost the memory of what is written, not of one line each.
inline void FoldEmptyLines(std::string& text)
{
    constexpr std::string_view kEmptyLine = "\r\n\r\n";
    size_t out = 0;
    for (size_t in = 0; in < text.size();) {
        // An empty line here is the second line end of "\r\n\r\n"; a third
        // line end right after it would open another.
        if (out >= kEmptyLine.size() &&
            std::string_view(text).substr(out - kEmptyLine.size(), kEmptyLine.size()) == kEmptyLine &&
            std::string_view(text).substr(in, 2) == "\r\n") {
            in += 2;
            continue;
        }
        text[out++] = text[in++];
    }
    text.resize(out);
}

}  // namespace slide_form
