/*
 * Turns failed COM results into EOleSysError exceptions carrying the result. SysErrorMessage gives
 * fixed texts for a set of common results and a hexadecimal form for any other. OleCheck and
 * CreateComObject use that text in what they throw.
 */
#include "compat/ComErrors.h"

#include "compat/ComRuntime.h"

#include <cstdio>

std::string SysErrorMessage(HRESULT result)
{
    switch (result) {
    case S_OK: return "The operation completed successfully";
    case E_NOTIMPL: return "Not implemented";
    case E_NOINTERFACE: return "No such interface supported";
    case E_POINTER: return "Invalid pointer";
    case E_FAIL: return "Unspecified error";
    case E_OUTOFMEMORY: return "Not enough storage is available to complete this operation";
    case E_INVALIDARG: return "The parameter is incorrect";
    case CLASS_E_NOAGGREGATION: return "Class does not support aggregation (or class object is remote)";
    case REGDB_E_CLASSNOTREG: return "Class not registered";
    case CO_E_NOTINITIALIZED: return "CoInitialize has not been called";
    case RPC_E_CHANGED_MODE: return "Cannot change thread mode after it is set";
    }
    // "Error 0x" plus eight hex digits and the terminator is 17 characters, well inside 32.
    char text[32];
    // An unlisted result such as 0x8000FFFF prints as "Error 0x8000FFFF".
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(result));
    return text;
}

void OleCheck(HRESULT result)
{
    // Successful results return without effect.
    if (Failed(result)) throw EOleSysError(SysErrorMessage(result), result);
}

ComPtr<IUnknown> CreateComObject(const GUID& clsid)
{
    ComPtr<IUnknown> object;
    // Not aggregated (null outer object); the server may be in-process or a local process, and
    // IUnknown is asked for.
    const HRESULT result =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown, object.PutVoid());
    // The class id's braced text is appended so the message names the class that failed.
    if (Failed(result)) throw EOleSysError(SysErrorMessage(result) + ", ClassID: " + GuidToString(clsid), result);
    return object;
}
