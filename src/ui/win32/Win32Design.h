// The window's design (app/WindowDesign.h) in the system's types.
#pragma once

#include "app/WindowDesign.h"

#include <windows.h>

constexpr COLORREF ToColorRef(DesignColour colour) { return RGB(colour.red, colour.green, colour.blue); }
