// Reads a window of another program from outside, as a screen reader
// would: prints the title of the first top-level window whose title starts
// with TITLE and the text of every visible control in it, one a line, in
// UTF-8 (line breaks as '|'). Status 1 when no such window is there.
// With BUTTON, it presses that window's button of that text instead, as a
// click does (status 1 when it has none).
// usage: window_texts TITLE [BUTTON]
#include <cstdio>
#include <string>
#include <cwchar>
#include <windows.h>
#include <shellapi.h>

namespace {

// WM_GETTEXT crosses processes, GetWindowText does not.
void PrintText(HWND window) {
    wchar_t text[2048] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    char bytes[8192] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
    std::string utf8 = bytes;
    for (char &c : utf8)
        if (c == '\r' || c == '\n') c = '|';
    if (!utf8.empty()) std::printf("%s\n", utf8.c_str());
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    if (IsWindowVisible(child)) PrintText(child);
    return TRUE;
}

struct Wanted {
    const wchar_t *title;
    HWND found;
};

BOOL CALLBACK FindTitled(HWND window, LPARAM param) {
    Wanted &wanted = *reinterpret_cast<Wanted *>(param);
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    if (IsWindowVisible(window) && wcsncmp(title, wanted.title, wcslen(wanted.title)) == 0) {
        wanted.found = window;
        return FALSE;
    }
    return TRUE;
}

struct Button {
    const wchar_t *text;
    HWND found;
};

BOOL CALLBACK FindButton(HWND child, LPARAM param) {
    Button &button = *reinterpret_cast<Button *>(param);
    wchar_t text[256] = {};
    SendMessageTimeoutW(child, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    if (IsWindowVisible(child) && IsWindowEnabled(child) && wcscmp(text, button.text) == 0) {
        button.found = child;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || (argc != 2 && argc != 3)) return 2;
    Wanted wanted{argv[1], nullptr};
    EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&wanted));
    const HWND window = wanted.found;
    if (window == nullptr) return 1;
    if (argc == 3) {
        Button button{argv[2], nullptr};
        EnumChildWindows(window, FindButton, reinterpret_cast<LPARAM>(&button));
        if (button.found == nullptr) return 1;
        PostMessageW(button.found, BM_CLICK, 0, 0);
        return 0;
    }
    PrintText(window);
    EnumChildWindows(window, PrintChild, 0);
    return 0;
}
