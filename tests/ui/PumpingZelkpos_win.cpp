// A zelkpos.dll that lets window messages through while it waits for the
// pad, as some vendors' libraries do: each transaction runs a message loop
// (PeekMessage, DispatchMessage) for ZELKPOS_PUMP_MS milliseconds (1500 by
// default) before it answers. The initialisation succeeds; a signature is
// cancelled (result 1), so that each request shows its box. Each call is
// appended to ZELKPOS_FAKE_LOG as "trans CODE depth N" when it starts, N
// the number of transactions under way in this process then, itself
// included: more than 1 is a request nested inside another.
#include "zelkpos.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

int gDepth = 0;

void Log(const char *line) {
    const char *file = std::getenv("ZELKPOS_FAKE_LOG");
    if (file == nullptr) return;
    if (std::FILE *out = std::fopen(file, "a")) {
        std::fputs(line, out);
        std::fclose(out);
    }
}

void Pump() {
    const char *setting = std::getenv("ZELKPOS_PUMP_MS");
    const DWORD span = setting != nullptr ? static_cast<DWORD>(std::atoi(setting)) : 1500;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < span) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam)); // the caller's loop ends on it
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

} // namespace

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t code, const char *, char *reply) {
    char line[64];
    std::snprintf(line, sizeof line, "trans %d depth %d\n", static_cast<int>(code), ++gDepth);
    Log(line);
    Pump();
    --gDepth;
    if (code != POS_SIGN) return 0;
    reply[0] = '\0';
    return 1;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

} // extern "C"
