#include "LoadedLibrary.h"

#include "WideText.h"

std::string LoadedLibraryFile() {
    // The entry points are imported without dllimport, so their address here
    // is this program's own thunk: ask for the module by name instead.
    const HMODULE module = GetModuleHandleW(L"zelkpos.dll");
    if (module == nullptr) return {};
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            return signpad::Narrow(CP_UTF8, name);
        }
        name.resize(name.size() * 2);
    }
}
