/*
 * Picks a library's code page by a fixed order of preference and words that choice, with its
 * reason, for a person.
 */
#include "app/CodePageChoice.h"

#include "text/CodePage.h"
#include "text/CodePageNames.h"

namespace {

// Zero means "none", and an unreadable page counts as none too, so the next candidate is tried.
bool Usable(int page) { return page != 0 && IsReadableCodePage(page); }

}  // namespace

CodePageChoice ChooseCodePage(int option, int systemPage, int declared)
{
    // Example: option 0, system 0, declared 1250 gives {1250, Library}.
    if (Usable(option)) return {option, CodePageReason::Option};
    if (Usable(systemPage)) return {systemPage, CodePageReason::System};
    if (Usable(declared)) return {declared, CodePageReason::Library};
    return {1252, CodePageReason::Default};
}

std::string CodePageUsedText(const CodePageChoice& choice)
{
    const std::string read = "Read in " + CodePageName(choice.page);
    switch (choice.reason) {
    case CodePageReason::System: return read + ", the system's page.";
    case CodePageReason::Library:
        return read + ", the page this library's songs declare; the system has none of its own.";
    case CodePageReason::Option: return read + ", chosen with --code-page.";
    case CodePageReason::Chosen: return read + ", chosen in the window.";
    case CodePageReason::Default: break;
    }
    // Default breaks out of the switch to reach this sentence.
    return read + ": the system has no page of its own and the library's songs declare none.";
}
