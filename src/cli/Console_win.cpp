/*
 * Takes the arguments from the process's wide command line as UTF-8 and sets the console's output
 * to UTF-8, so ForConsole can return text unchanged.
 */
#include "Console.h"

#include "WideText.h"

#include <shellapi.h>

bool ConsoleArguments(int, char **, std::vector<std::string> &args) {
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
