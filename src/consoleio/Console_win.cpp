#include "Console.h"
#include "ConsoleWrite_win.h"

#include "WideText.h"

#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>

bool ConsoleArguments(int, char **, std::vector<std::string> &args) {
    // The console's code page is not touched: it belongs to the console (a
    // batch file run in code page 949 goes on in it), and text for a
    // console window is written as UTF-16, which needs none.
    args.clear();
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return false;
    for (int i = 1; i < count; ++i) args.push_back(signpad::Narrow(CP_UTF8, wide[i]));
    LocalFree(wide);
    return true;
}

std::string ForConsole(const std::string &utf8) {
    return utf8;
}

bool WriteToConsoleWindow(std::FILE *stream, const std::string &utf8, bool &written) {
    const int descriptor = _fileno(stream);
    const HANDLE handle = descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return false;
    // What the C runtime still holds for the stream goes first, in its order.
    written = std::fflush(stream) == 0 && WriteConsolePieces(handle, signpad::WideFromUtf8(utf8));
    if (!written) errno = EIO;
    return true;
}

bool WriteConsolePieces(HANDLE handle, const std::wstring &wide, ConsoleWriter write) {
    for (std::size_t at = 0; at < wide.size();) {
        std::size_t piece = std::min(wide.size() - at, kConsolePiece);
        // A surrogate pair is one character: never split between two writes.
        if (at + piece < wide.size() && piece > 1 && IS_HIGH_SURROGATE(wide[at + piece - 1])) --piece;
        DWORD done = 0;
        if (write(handle, wide.data() + at, static_cast<DWORD>(piece), &done, nullptr) == 0 || done == 0) return false;
        at += std::min<std::size_t>(done, piece);
    }
    return true;
}
