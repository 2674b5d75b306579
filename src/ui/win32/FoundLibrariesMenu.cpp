/*
 * Turns the libraries found into a Win32 popup menu: each entry's text, with its ampersands
 * doubled, gets a command counted up from firstCommand. Any failure to append destroys the menu
 * before throwing.
 */
#include "ui/win32/FoundLibrariesMenu.h"

#include "app/FoundLibraryText.h"
#include "os/WideText.h"

#include <stdexcept>

std::wstring MenuEntryText(const std::string& text)
{
    std::wstring entry;
    for (const wchar_t c : Wide(text)) {
        // Doubled so the menu shows a literal ampersand: "R&B" becomes "R&&B".
        if (c == L'&') entry += L'&';
        entry += c;
    }
    return entry;
}

HMENU MakeFoundLibrariesMenu(Env& env, const std::vector<FoundLibrary>& found, FoundLibraryCommands commands)
{
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) throw std::runtime_error("The menu of the libraries found cannot be made");
    // Destroying the menu first means a caller that catches never holds a half-built handle.
    const auto add = [menu](UINT flags, UINT command, const std::wstring& text) {
        if (!AppendMenuW(menu, MF_STRING | flags, command, text.c_str())) {
            DestroyMenu(menu);
            throw std::runtime_error("The menu of the libraries found cannot be made");
        }
    };
    // Entries past commands.commands are dropped, so every command id stays inside the caller's
    // range.
    const std::vector<FoundLibraryMenuEntry> entries = FoundLibraryMenu(env, found);
    // Entry i opens found[i]; the one entry of an empty list opens nothing.
    for (size_t i = 0; i < entries.size() && i < commands.commands; ++i)
        add(entries[i].enabled ? MF_ENABLED : MF_GRAYED, found.empty() ? 0 : commands.firstCommand + static_cast<UINT>(i),
            MenuEntryText(entries[i].text));
    return menu;
}
