// A zelkpos.dll with every entry point whose DllMain goes wrong in the way
// DLLMAIN_FAULT says, built once for each:
//   1 crashes (an access violation)    2 returns FALSE
//   3 never returns                    4 ends the process with status 0
//   5 starts a process that outlives the load: rundll32 running this DLL's
//     KeepTicking, which rewrites the file ZELKPOS_FIXTURE_TICK names ten
//     times a second, for a test to see whether it still runs; the load
//     returns once the file is there.
#include "zelkpos.h"

#include <windows.h>

#include <string>

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t, const char *, char *) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

__declspec(dllexport) void CALLBACK KeepTicking(HWND, HINSTANCE, LPSTR, int) {
    wchar_t file[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ZELKPOS_FIXTURE_TICK", file, MAX_PATH) == 0) return;
    for (unsigned tick = 0;; ++tick) {
        const HANDLE handle = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            const std::string text = std::to_string(tick) + "\n";
            DWORD written = 0;
            WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(handle);
        }
        Sleep(100);
    }
}

} // extern "C"

namespace {

// Not a constant the compiler could see through and replace the store with a trap.
volatile uintptr_t unmapped = 8;

[[maybe_unused]] void StartTicker(HINSTANCE instance) {
    // rundll32 loads this DLL too: only the first load starts a process.
    if (GetEnvironmentVariableW(L"ZELKPOS_FIXTURE_CHILD", nullptr, 0) != 0) return;
    SetEnvironmentVariableW(L"ZELKPOS_FIXTURE_CHILD", L"1");
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(instance, self, MAX_PATH);
    std::wstring command = L"rundll32.exe \"" + std::wstring(self) + L"\",KeepTicking";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Returns once the process runs, so that it is there to outlive the load.
    wchar_t file[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ZELKPOS_FIXTURE_TICK", file, MAX_PATH) == 0) return;
    for (int i = 0; i < 100 && GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
#if DLLMAIN_FAULT == 1
    *reinterpret_cast<volatile int *>(unmapped) = 1;
#elif DLLMAIN_FAULT == 2
    return FALSE;
#elif DLLMAIN_FAULT == 3
    for (;;) Sleep(INFINITE);
#elif DLLMAIN_FAULT == 4
    ExitProcess(0);
#elif DLLMAIN_FAULT == 5
    StartTicker(instance);
#else
#error "DLLMAIN_FAULT is 1 to 5"
#endif
    (void)instance;
    return TRUE;
}
