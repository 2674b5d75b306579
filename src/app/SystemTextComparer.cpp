#include "app/SystemTextComparer.h"

#include "os/LocaleOrder.h"

TextComparer SystemCaseInsensitiveComparer(const std::string& localeName)
{
    return [localeName](std::u16string_view a, std::u16string_view b) {
        return CompareInLocaleIgnoringCase(localeName, a, b);
    };
}
