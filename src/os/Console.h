// What a command-line program needs of the console it runs in: Ctrl+C that
// asks rather than kills, and (Windows) text that reaches the console as the
// letters it holds.
#pragma once

#include <memory>
#include <streambuf>

// From now on Ctrl+C (SIGINT; on Windows the console's Ctrl+C and
// Ctrl+Break) only sets a flag that InterruptRequested answers, so that a
// program can end its work where it is safe to.
void CatchInterrupts();
// Whether Ctrl+C was pressed since CatchInterrupts or ForgetInterrupt.
bool InterruptRequested();
void ForgetInterrupt();

#ifdef _WIN32
// The handler CatchInterrupts gives the console (a PHANDLER_ROUTINE): true
// for Ctrl+C and Ctrl+Break, which it takes; false for the others (closing,
// logging off), which end the program as they always do.
int __stdcall ConsoleControlHandler(unsigned long event);

// A stream buffer that writes UTF-8 text to the console `handle` in UTF-16
// (WriteConsoleW), whatever the console's code page; null when `handle` is
// no console.
std::unique_ptr<std::streambuf> ConsoleTextBuffer(void* handle);
#endif
