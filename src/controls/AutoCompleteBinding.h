// Binding the completion engine to an edit, the same on every platform: the
// Qt edit hands its own stand-in handle, the Windows edit its window.
#pragma once

#include "controls/ACOptions.h"
#include "controls/TntStringList.h"
#include "platform/ComAutoComplete.h"
#include "platform/ComPtr.h"

#include <memory>

// Creates the completion engine into `engine` and binds it to `edit` with the
// source `kind` names: our enumerator over `list` for acsList, else the class
// of that source. The source is made once and kept in `source`, so that a new
// window of the same edit reads the same one.
// Returns false, `engine` empty, when the engine's class cannot be had (the
// edit stays a plain edit). Raises the class's error when the source cannot
// be made (the engine is kept), and kCouldNotInitializeAutoComplete, `engine`
// emptied, when the engine refuses the source.
bool BindAutoComplete(HWND edit, TACSource kind, const std::shared_ptr<TTntStringList>& list,
                      ComPtr<IAutoComplete>& engine, ComPtr<IEnumString>& source);

// Switches completion on or off; nothing without an engine.
void EnableAutoComplete(const ComPtr<IAutoComplete>& engine, bool enabled);
// Hands the engine the options' flags where it takes options (IAutoComplete2);
// nothing without an engine.
void ApplyAutoCompleteOptions(const ComPtr<IAutoComplete>& engine, TACOptions options);
