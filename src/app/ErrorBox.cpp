/*
 * Builds the title and message text the default error handler shows.
 */
#include "app/ErrorBox.h"

#include "os/Path.h"

std::string ApplicationTitle(std::string_view executablePath)
{
    std::string title = FileNameOfPath(std::string(executablePath));
    // No "." keeps the whole name.
    title = title.substr(0, title.find('.'));
    // Starts at 1: the first character keeps its case, so "DATA.EXE" gives "Data".
    for (size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}

std::string ErrorBoxMessage(std::string_view message)
{
    std::string text(message);
    // Compared unsigned, so a final UTF-8 byte also gets a full stop.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}
