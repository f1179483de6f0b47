// The console's code page belongs to the console: signpad switches its
// output to UTF-8 while it runs and gives the code page back when it ends,
// so that a batch file in code page 949 goes on in it. Runs the program
// named on its command line (with its arguments) in this process's console
// and compares the console's output code page before and after.
// usage: console_code_page_test PROGRAM [ARG...]
// Exit status: 0 given back, 1 not given back, 77 no console to test with.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    // A console of our own when there is none (wine run from a pipe): the
    // program then shares it, as from cmd.exe.
    if (!SetConsoleOutputCP(949)) {
        FreeConsole();
        if (!AllocConsole()) std::printf("AllocConsole: %lu\n", GetLastError());
    }
    if (!SetConsoleOutputCP(949) || GetConsoleOutputCP() != 949) {
        std::printf("SKIP: no console whose code page can be set (%lu, code page %u)\n", GetLastError(),
                    GetConsoleOutputCP());
        return 77;
    }
    std::string command;
    for (int i = 1; i < argc; ++i) command += (i > 1 ? " \"" : "\"") + std::string(argv[i]) + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("FAIL: cannot start %s (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const UINT after = GetConsoleOutputCP();
    std::printf("program status %lu; console output code page before 949, after %u\n", status, after);
    return after == 949 ? 0 : 1;
}
