#include "TrialChild_win.h"

#include "Loader.h"
#include "WideText.h"

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace doctor {

const wchar_t kTrialChildArgument[] = L"--trial-load-child";

namespace {

HANDLE reportPipe = INVALID_HANDLE_VALUE;

void Say(const std::string &line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(reportPipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Hex(DWORD code) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(code));
    return text;
}

// Every failure the library's code raises while it loads, as it happens: the
// process may not live to tell it otherwise. C++ exceptions the library
// throws and catches itself are not faults.
LONG CALLBACK SeeException(EXCEPTION_POINTERS *info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (code >= 0xC0000000 && code != 0xE06D7363) Say("exception " + Hex(code));
    return EXCEPTION_CONTINUE_SEARCH;
}

// An exception nobody handles ends the process at once with its code, with
// no debugger or error-reporting dialog for the till to wait on.
LONG WINAPI Unhandled(EXCEPTION_POINTERS *info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    Say("crash " + Hex(code));
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void RunIfTrialChild() {
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 4 || std::wstring(argv[1]) != kTrialChildArgument) {
        if (argv != nullptr) LocalFree(argv);
        return;
    }
    reportPipe = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::wcstoull(argv[2], nullptr, 10)));
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    AddVectoredExceptionHandler(1, SeeException);
    SetUnhandledExceptionFilter(Unhandled);

    const std::string fileName = signpad::Narrow(CP_UTF8, argv[3]);
    DynamicLibrary library;
    std::string error;
    if (library.load(fileName.c_str(), error)) {
        Say("loaded " + library.file());
        std::string found;
        for (int i = 4; i < argc; ++i)
            found += library.symbol(signpad::Narrow(CP_UTF8, argv[i]).c_str()) != nullptr ? '1' : '0';
        Say("found " + found);
    } else {
        Say("error " + error);
    }
    // The explicit word that the load came back: a DllMain that ends the
    // process never gets here, whatever status it ends with.
    Say("done");
    // No unloading: what the library does when it is unloaded is not the
    // programs' start.
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);
}

} // namespace doctor
