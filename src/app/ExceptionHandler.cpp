/*
 * Holds the one installed error handler and routes uncaught event errors to it.
 */
#include "app/ExceptionHandler.h"

#include <iostream>
#include <utility>

namespace {

ApplicationExceptionHandler& Installed()
{
    // Built on first use, empty until a handler is installed.
    static ApplicationExceptionHandler handler;
    return handler;
}

}  // namespace

void SetApplicationExceptionHandler(ApplicationExceptionHandler handler) { Installed() = std::move(handler); }

void HandleApplicationException(const std::exception& error)
{
    if (Installed())
        Installed()(error);
    else
        std::cerr << error.what() << '\n';
}
