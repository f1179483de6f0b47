/*
 * Splits the process's own wide command line, ignoring argv, and narrows each word to UTF-8; a
 * failed split gives an empty list.
 */
#include "Arguments.h"

#include "WideText.h"

#include <shellapi.h>

std::vector<std::string> Utf8Arguments(int, char **) {
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) args.push_back(signpad::Narrow(CP_UTF8, wide[i]));
    LocalFree(wide);
    return args;
}
