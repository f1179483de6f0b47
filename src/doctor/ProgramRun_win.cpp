#include "ProgramRun.h"

#include "WideText.h"

#include <windows.h>

namespace doctor {
namespace {

constexpr std::size_t kMaxOutput = 1 << 20;

struct Handle {
    HANDLE value = nullptr;
    ~Handle() {
        if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
};

// Reads what the pipe holds now, without waiting for more.
void Drain(HANDLE pipe, std::string &text) {
    for (DWORD available = 0; PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0;) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr) || got == 0) return;
        if (text.size() < kMaxOutput) text.append(buffer, got); // a child that floods the pipe is cut off
    }
}

// An argument as the C runtime splits the command line back.
std::wstring Quoted(const std::wstring &arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

std::string SignalName(int signal) {
    return "시그널 " + std::to_string(signal);
}

// The program runs inside a job that ends every process in it when the job
// is closed: one that crashes, hangs or starts others leaves the doctor and
// its report whole. The error mode the child inherits keeps the loader's
// and the system's dialogue boxes away: its status is the answer.
ProgramEnd RunProgram(const ProgramRun &run) {
    ProgramEnd end;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    Handle outRead, outWrite, errRead, errWrite, nul;
    if (!CreatePipe(&outRead.value, &outWrite.value, &inherited, 1 << 16) ||
        !CreatePipe(&errRead.value, &errWrite.value, &inherited, 1 << 16)) {
        end.startError = "프로세스를 만들 수 없습니다: " + signpad::SystemErrorText(GetLastError());
        return end;
    }
    SetHandleInformation(outRead.value, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead.value, HANDLE_FLAG_INHERIT, 0);
    nul.value = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);

    Handle job;
    job.value = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (job.value != nullptr) SetInformationJobObject(job.value, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    const std::wstring program = signpad::WideFromUtf8(run.program);
    std::wstring command = Quoted(program);
    for (const std::string &arg : run.args) command += L" " + Quoted(signpad::WideFromUtf8(arg));
    // The environment: the doctor's own, with the run's values over it.
    for (const auto &[name, value] : run.environment)
        SetEnvironmentVariableW(signpad::WideFromUtf8(name).c_str(), signpad::WideFromUtf8(value).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul.value;
    startup.hStdOutput = outWrite.value;
    startup.hStdError = errWrite.value;
    PROCESS_INFORMATION process{};
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    const BOOL created = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    const DWORD createError = GetLastError();
    SetErrorMode(previous);
    for (const auto &[name, value] : run.environment) SetEnvironmentVariableW(signpad::WideFromUtf8(name).c_str(), nullptr);
    if (!created) {
        end.startError = "프로세스를 만들 수 없습니다: " + signpad::SystemErrorText(createError);
        return end;
    }
    end.started = true;
    end.pid = process.dwProcessId;
    Handle child, thread;
    child.value = process.hProcess;
    thread.value = process.hThread;
    // Without the job (a doctor already in a job that forbids another), the
    // child itself is still stopped at the limit.
    const bool inJob = job.value != nullptr && AssignProcessToJobObject(job.value, child.value);
    ResumeThread(thread.value);
    CloseHandle(outWrite.value);
    outWrite.value = nullptr;
    CloseHandle(errWrite.value);
    errWrite.value = nullptr;

    const ULONGLONG start = GetTickCount64();
    bool told = false;
    for (;;) {
        Drain(outRead.value, end.out);
        Drain(errRead.value, end.err);
        if (WaitForSingleObject(child.value, 20) == WAIT_OBJECT_0) {
            end.exited = true;
            Drain(outRead.value, end.out);
            Drain(errRead.value, end.err);
            break;
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (!told && !run.slowNotice.empty() && elapsed >= 1000) {
            told = true;
            const std::string notice = run.slowNotice + "\n";
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), notice.data(), static_cast<DWORD>(notice.size()), &written, nullptr);
        }
        if (elapsed >= static_cast<ULONGLONG>(run.seconds) * 1000) {
            end.timedOut = true;
            break;
        }
    }
    DWORD status = 0;
    if (end.exited) GetExitCodeProcess(child.value, &status);
    end.code = status;
    // Whatever the program left running goes with the job.
    if (inJob) TerminateJobObject(job.value, 1);
    else TerminateProcess(child.value, 1);
    WaitForSingleObject(child.value, 5000);
    return end;
}

} // namespace doctor
