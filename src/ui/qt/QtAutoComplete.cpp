/*
 * Implements the auto-complete COM interfaces with a QCompleter over a QStringListModel that holds
 * the strings read from the bound IEnumString. Init connects the edit's textEdited signal to
 * TextEdited and installs an event filter for Up and Down. Both paths go through Prepare, which
 * reads the source again only while stale_ is set and then sets the completer's prefix, before
 * ShowDropDown opens the popup. stale_ starts true and is set again by ResetEnumerator and by a
 * change of folder part; ReadSource clears it.
 */
#include "ui/qt/QtAutoComplete.h"

#include "compat/ComMemory.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <cstring>

namespace {

// How many strings one Next asks for while reading a source.
constexpr ULONG kReadBatch = 64;

// The folder part of a typed path: up to and including its last "/".
QString FolderPart(const QString& text) { return text.left(text.lastIndexOf(u'/') + 1); }

}  // namespace

TQtAutoComplete::TQtAutoComplete() = default;

HRESULT TQtAutoComplete::Init(HWND edit, IUnknown* source, const char16_t*, const char16_t*)
{
    if (!edit || !source) return E_INVALIDARG;
    // A second Init is refused, so the edit never gets a second completer or a second set of
    // connections.
    if (completer_) return E_FAIL;
    ComPtr<IEnumString> strings;
    if (source->QueryInterface(IID_IEnumString, strings.PutVoid()) != S_OK) return E_NOINTERFACE;
    source_ = strings;
    // If the query fails, expander_ stays null and Prepare treats the source as a plain list.
    source->QueryInterface(IID_IACList, expander_.PutVoid());  // optional

    edit_ = static_cast<QLineEdit*>(edit);
    strings_ = new QStringListModel(this);
    completer_ = new QCompleter(strings_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setWidget(edit_);
    // textEdited fires only for the user's edits, not for setText, so the text put in by take and
    // by auto-append does not come back into TextEdited.
    QObject::connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { TextEdited(text); });
    // Like the shell's drop-down: the highlighted item shows in the edit, and
    // picking one puts it there.
    const auto take = [this](const QString& text) {
        if (edit_) edit_->setText(text);
    };
    QObject::connect(completer_, qOverload<const QString&>(&QCompleter::highlighted), this, take);
    QObject::connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, take);
    // The filter sees the edit's key presses before the edit's own handling does.
    edit_->installEventFilter(this);
    return S_OK;
}

HRESULT TQtAutoComplete::Enable(BOOL enable)
{
    enabled_ = enable != 0;
    if (!enabled_ && completer_) completer_->popup()->hide();
    return S_OK;
}

HRESULT TQtAutoComplete::SetOptions(DWORD flags)
{
    options_ = flags;
    return S_OK;
}

HRESULT TQtAutoComplete::GetOptions(DWORD* flags)
{
    if (!flags) return E_POINTER;
    *flags = options_;
    return S_OK;
}

HRESULT TQtAutoComplete::GetDropDownStatus(DWORD* flags, char16_t** highlighted)
{
    const bool visible = completer_ && completer_->popup()->isVisible();
    // Both out-parameters are optional; a null one is skipped.
    if (flags) *flags = visible ? ACDD_VISIBLE : 0;
    if (!highlighted) return S_OK;
    *highlighted = nullptr;
    const QModelIndex current = visible ? completer_->popup()->currentIndex() : QModelIndex();
    if (!current.isValid()) return S_OK;
    const QString text = current.data().toString();
    // For "abc": (3 + 1) × 2 = 8 bytes, the last two left zero by the memset as the terminator;
    // the caller frees the block with CoTaskMemFree.
    const std::size_t bytes = (static_cast<std::size_t>(text.size()) + 1) * sizeof(char16_t);
    auto* block = static_cast<char16_t*>(CoTaskMemAlloc(bytes));
    if (!block) return E_OUTOFMEMORY;
    std::memset(block, 0, bytes);
    std::memcpy(block, text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    *highlighted = block;
    return S_OK;
}

HRESULT TQtAutoComplete::ResetEnumerator()
{
    // The flag is set even while the drop-down is closed, so the next Prepare reads the source
    // again.
    stale_ = true;
    if (completer_ && completer_->popup()->isVisible() && edit_) {
        Prepare(edit_->text());
        if (!ShowDropDown()) completer_->popup()->hide();
    }
    return S_OK;
}

bool TQtAutoComplete::eventFilter(QObject* watched, QEvent* event)
{
    // This applies only while the popup is closed, because an open popup handles the arrows
    // itself; returning true stops the key from moving the edit's cursor.
    if (watched == edit_ && event->type() == QEvent::KeyPress && enabled_ && (options_ & ACO_UPDOWNKEYDROPSLIST) &&
        !completer_->popup()->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Prepare(edit_->text());
            ShowDropDown();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TQtAutoComplete::TextEdited(const QString& text)
{
    // Only a longer text counts as typing on. Backspace or an equal-length replacement gives
    // false, so auto-append never puts back what was just deleted.
    const bool typedOn = text.size() > lastEdited_.size();
    lastEdited_ = text;
    if (!enabled_ || !edit_) return;
    if (text.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    Prepare(text);
    if (options_ & ACO_AUTOSUGGEST) {
        if (!ShowDropDown()) completer_->popup()->hide();
    }
    if ((options_ & ACO_AUTOAPPEND) && typedOn && completer_->completionCount() > 0) {
        const QString first = completer_->currentCompletion();
        // Typed "mu" with first completion "Music" becomes "mu" + "sic", with 3 characters
        // selected from position 2.
        if (first.size() > text.size()) {
            // The typed part stays as typed; the rest is selected.
            edit_->setText(text + first.mid(text.size()));
            edit_->setSelection(static_cast<int>(text.size()), static_cast<int>(first.size() - text.size()));
        }
    }
}

void TQtAutoComplete::Prepare(const QString& text)
{
    if (expander_) {
        const QString folder = FolderPart(text);
        // The folder is told again when stale_ is set, so ResetEnumerator also refreshes the
        // folder's list, and setting stale_ makes ReadSource follow.
        if (folder != expanded_ || stale_) {
            expander_->Expand(reinterpret_cast<const char16_t*>(folder.utf16()));
            expanded_ = folder;
            stale_ = true;
        }
    }
    if (stale_) ReadSource();
    completer_->setCompletionPrefix(text);
}

void TQtAutoComplete::ReadSource()
{
    QStringList all;
    // Reset first, so that each read starts from the source's first string.
    source_->Reset();
    char16_t* blocks[kReadBatch];
    for (;;) {
        ULONG fetched = 0;
        const HRESULT result = source_->Next(kReadBatch, blocks, &fetched);
        if (Failed(result)) break;
        for (ULONG i = 0; i < fetched; ++i) {
            all.append(QString::fromUtf16(blocks[i]));
            CoTaskMemFree(blocks[i]);
        }
        // A result other than S_OK (such as S_FALSE) still keeps the strings fetched with it,
        // because they were taken in the loop above; only then does reading stop.
        if (result != S_OK) break;
    }
    strings_->setStringList(all);
    stale_ = false;
}

bool TQtAutoComplete::ShowDropDown()
{
    // completionCount follows the prefix that Prepare set; at zero, false lets callers hide the
    // popup rather than open an empty one.
    if (completer_->completionCount() == 0) return false;
    completer_->complete();
    return true;
}

// The cast chooses the IAutoComplete2 path to IUnknown, because the class reaches IUnknown through
// more than one interface.
IUnknown* NewQtAutoComplete() { return static_cast<IAutoComplete2*>(new TQtAutoComplete()); }
