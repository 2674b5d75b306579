// The start-up mode of COM, on every platform (ComRuntime.h).
#include "compat/ComRuntime.h"

int CoInitFlags = kCoInitModeNotChosen;

void ChooseCoInitMode(int mode)
{
    if (CoInitFlags == kCoInitModeNotChosen) CoInitFlags = mode;
}

HRESULT InitComObj()
{
    const int mode = CoInitFlags == kCoInitModeNotChosen ? static_cast<int>(COINIT_APARTMENTTHREADED) : CoInitFlags;
    return CoInitializeEx(nullptr, mode);
}
