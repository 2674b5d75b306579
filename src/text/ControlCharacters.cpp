/*
 * Flattens a text into one header line: line ends become spaces, and Dropped characters vanish.
 */
#include "text/ControlCharacters.h"

std::string OnOneLine(std::string_view text, TextForm form)
{
    std::string line;
    line.reserve(text.size());
    ForEachLinePiece(
        text, form, [&](std::string_view run) { line.append(run); }, [&] { line.push_back(' '); });
    return line;
}
