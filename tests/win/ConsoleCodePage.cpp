// Runs a program in this process's console with the console's output code
// page set first, as a batch file would have it (949 on a Korean till, 437
// on an English one), and says whether the program left it so: the code
// page belongs to the console, not to the program.
// usage: console_code_page CODEPAGE PROGRAM [ARG...]
// Exit status: 0 left as it was, 1 changed or the program did not run,
// 2 usage, 77 no console whose code page can be set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    if (argc < 3) return 2;
    const UINT codePage = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
    if (!SetConsoleOutputCP(codePage) || GetConsoleOutputCP() != codePage) {
        std::printf("SKIP: no console whose code page can be set (%lu, code page %u)\n", GetLastError(),
                    GetConsoleOutputCP());
        return 77;
    }
    std::string command;
    for (int i = 2; i < argc; ++i) command += (i > 2 ? " \"" : "\"") + std::string(argv[i]) + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("FAIL: cannot start %s (%lu)\n", argv[2], GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const UINT after = GetConsoleOutputCP();
    std::printf("\nprogram status %lu; console output code page before %u, after %u\n", status, codePage, after);
    return after == codePage ? 0 : 1;
}
