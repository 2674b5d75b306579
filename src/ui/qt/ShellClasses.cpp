/*
 * Registers with the COM runtime a factory for each of the two shell class IDs shown.
 */
#include "ui/qt/ShellClasses.h"

#include "app/ShellNamespaceList.h"
#include "compat/ComRuntime.h"
#include "ui/qt/QtAutoComplete.h"

void RegisterShellClasses(Env& env)
{
    CoRegisterClass(CLSID_AutoComplete, NewQtAutoComplete);
    CoRegisterClass(CLSID_ACListISF, [&env] { return NewShellNamespaceList(env); });
}
