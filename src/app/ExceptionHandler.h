// Where errors go that arise inside the window system's event handling, which
// must not let them through: the platform's default handler. The window
// installs one that shows an error box; until then the text goes to standard
// error.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

using ApplicationExceptionHandler = std::function<void(const std::exception&)>;

// Installs the handler; an empty one goes back to standard error.
void SetApplicationExceptionHandler(ApplicationExceptionHandler handler);
void HandleApplicationException(const std::exception& error);

// The one guard between an event loop and our code. Runs an event's `work`;
// what it throws goes to `handler` and no further, for the window system's
// event handling (Qt's event loop, a window procedure) must not see an
// exception. Returns whether the work ended normally.
template <class Handler, class Work>
bool Guarded(Handler&& handler, Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& error) {
        handler(error);
    } catch (...) {
        // Only our own code throws, and it throws std::exceptions; anything
        // else still must not reach the event loop.
        handler(std::runtime_error("Unknown error"));
    }
    return false;
}

// As above, to the application's handler.
template <class Work>
bool Guarded(Work&& work) noexcept
{
    return Guarded(HandleApplicationException, std::forward<Work>(work));
}
