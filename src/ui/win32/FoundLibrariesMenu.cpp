#include "ui/win32/FoundLibrariesMenu.h"

#include "app/FoundLibraryText.h"
#include "app/WindowTexts.h"
#include "os/WideText.h"

#include <stdexcept>

std::wstring MenuEntryText(const std::string& text)
{
    std::wstring entry;
    for (const wchar_t c : Wide(text)) {
        if (c == L'&') entry += L'&';
        entry += c;
    }
    return entry;
}

HMENU MakeFoundLibrariesMenu(Env& env, const std::vector<FoundLibrary>& found, FoundLibraryCommands commands)
{
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) throw std::runtime_error("The menu of the libraries found cannot be made");
    const auto add = [menu](UINT flags, UINT command, const std::wstring& text) {
        if (!AppendMenuW(menu, MF_STRING | flags, command, text.c_str())) {
            DestroyMenu(menu);
            throw std::runtime_error("The menu of the libraries found cannot be made");
        }
    };
    if (found.empty()) add(MF_GRAYED, 0, MenuEntryText(kNoLibraryFoundEntry));
    for (size_t i = 0; i < found.size() && i < commands.commands; ++i)
        add(found[i].notAnswering ? MF_GRAYED : MF_ENABLED, commands.firstCommand + static_cast<UINT>(i),
            MenuEntryText(FoundLibraryMenuText(env, found[i])));
    return menu;
}
