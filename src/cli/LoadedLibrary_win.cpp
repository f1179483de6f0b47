#include "LoadedLibrary.h"

#include "WideText.h"

std::string LoadedLibraryFile() {
    // The entry points are imported without dllimport, so their address here
    // is this program's own thunk: ask for the module by name instead.
    const HMODULE module = GetModuleHandleW(L"zelkpos.dll");
    if (module == nullptr) return {};
    return signpad::Narrow(CP_UTF8, signpad::ModuleFileName(module));
}
