#include "Console.h"

#include "WideText.h"

#include <shellapi.h>

#include <cstdlib>

namespace {

// The console's code page belongs to the console, not to this program: a
// batch file run in code page 949 goes on in it after signpad has ended.
UINT previousOutputCodePage = 0;

void RestoreOutputCodePage() {
    if (previousOutputCodePage != 0) SetConsoleOutputCP(previousOutputCodePage);
}

} // namespace

bool ConsoleArguments(int, char **, std::vector<std::string> &args) {
    previousOutputCodePage = GetConsoleOutputCP();
    if (previousOutputCodePage != 0 && previousOutputCodePage != CP_UTF8) std::atexit(RestoreOutputCodePage);
    SetConsoleOutputCP(CP_UTF8);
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
