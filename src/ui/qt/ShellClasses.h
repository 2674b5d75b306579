// Registers the classes that stand in for the Windows shell's: the completion
// engine (CLSID_AutoComplete) and the namespace list (CLSID_ACListISF). The
// shell's history and recently-used lists have no counterpart here and stay
// unregistered, so creating them fails with "Class not registered". The
// namespace list reads folders through `env`, which must outlive the
// registration; each program that has a TACEdit registers them in its main().
#pragma once

class Env;

void RegisterShellClasses(Env& env);
