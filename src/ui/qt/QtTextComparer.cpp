/*
 * Builds TextComparer functions that compare UTF-16 views through a QCollator; the returned lambda
 * holds the collator by shared pointer, so every copy of a comparer uses the same one.
 */
#include "ui/qt/QtTextComparer.h"

#include <QCollator>
#include <QString>
#include <QStringView>

#include <memory>

namespace {

// The view wraps the caller's characters without copying them; char16_t data is accepted directly.
QStringView View(std::u16string_view text) { return QStringView(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

TextComparer QtCaseInsensitiveComparer(const QLocale& locale)
{
    auto collator = std::make_shared<QCollator>(locale);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    return [collator](std::u16string_view a, std::u16string_view b) { return collator->compare(View(a), View(b)); };
}

TextComparer QtCaseFoldingComparer(const QLocale& locale)
{
    auto collator = std::make_shared<QCollator>(locale);
    return [collator](std::u16string_view a, std::u16string_view b) {
        // Each comparison case-folds copies of both texts and then collates them with the locale's
        // default case sensitivity.
        return collator->compare(View(a).toString().toCaseFolded(), View(b).toString().toCaseFolded());
    };
}
