#include "ui/qt/ACEdit.h"

#include "app/ExceptionHandler.h"
#include "compat/ComErrors.h"
#include "compat/ComMemory.h"
#include "compat/ComRuntime.h"
#include "compat/SysUtils.h"
#include "ui/qt/QtTextComparer.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Program load: the engine needs COM in apartment mode on the main thread,
// which start-up initialises. The stand-ins for the shell's classes are
// registered by the program's main() (RegisterShellClasses).
const bool unitInitialised = [] {
    ChooseCoInitMode(COINIT_APARTMENTTHREADED);
    return true;
}();

}  // namespace

TACEdit::TACEdit(QWidget* owner) : QLineEdit(owner), ACEditCompletion(QtCaseInsensitiveComparer())
{
    (void)unitInitialised;
}

TACEdit::~TACEdit() = default;

void TACEdit::SetACSource(TACSource source)
{
    if (StoreACSource(source) && HandleAllocated()) RecreateWnd();
}

void TACEdit::HandleNeeded()
{
    if (!handleAllocated_) CreateWnd();
}

void TACEdit::RecreateWnd()
{
    DestroyWnd();
    CreateWnd();
}

void TACEdit::CreateWnd()
{
    handleAllocated_ = true;
    Bind(static_cast<QLineEdit*>(this));
}

void TACEdit::DestroyWnd()
{
    Unbind();
    handleAllocated_ = false;
}

void TACEdit::DoExit()
{
    const QString typed = text();
    AddOnExit(
        std::u16string_view(reinterpret_cast<const char16_t*>(typed.utf16()), static_cast<std::size_t>(typed.size())));
    if (OnExit) OnExit();
}

void TACEdit::KeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Delete) DeleteKey();
    if (OnKeyDown) OnKeyDown(key, modifiers);
}

void TACEdit::showEvent(QShowEvent* event)
{
    Guarded([this] { HandleNeeded(); });
    QLineEdit::showEvent(event);
}

void TACEdit::focusOutEvent(QFocusEvent* event)
{
    // Only a move to another control is an exit: not the window losing
    // activation, nor a popup (the drop-down, a context menu) opening.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Guarded([this] { DoExit(); });
    QLineEdit::focusOutEvent(event);
}

void TACEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    Guarded([&] { KeyDown(key, event->modifiers()); });
    if (key == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
