#include "LoaderTrial.h"

#include "Loader.h"
#include "TrialChild_win.h"
#include "WideText.h"

#include <cstdio>
#include <sstream>

namespace doctor {
namespace {

// A load that has not ended by then is stopped, as on Linux.
constexpr DWORD kTrialMilliseconds = 10000;

// The system's name for the exceptions a library's start-up code commonly
// dies of; others by their code alone.
std::string ExceptionText(DWORD code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    struct Named {
        DWORD code;
        const char *name;
    };
    static const Named kNames[] = {
        {0xC0000005, "접근 위반"},          {0xC0000094, "정수를 0으로 나눔"},  {0xC00000FD, "스택 오버플로"},
        {0xC000001D, "잘못된 명령"},        {0xC0000096, "특권 명령"},          {0xC0000409, "스택 버퍼 오버런"},
        {0xC0000374, "힙 손상"},            {0xC0000006, "페이지를 읽지 못함"}, {0x80000003, "중단점"},
    };
    for (const Named &named : kNames)
        if (named.code == code) return std::string(hex) + " " + named.name;
    return hex;
}

// What the child said, line by line.
struct ChildReport {
    bool done = false;
    bool loaded = false;
    std::string file, found, error;
    DWORD exception = 0; // the last fault raised while loading
    DWORD crash = 0;     // the fault nobody handled
};

ChildReport Parse(const std::string &text) {
    ChildReport report;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (word == "done") report.done = true;
        else if (word == "loaded") report.loaded = true, report.file = rest;
        else if (word == "found") report.found = rest;
        else if (word == "error") report.error = rest;
        else if (word == "exception") report.exception = std::strtoul(rest.c_str(), nullptr, 16);
        else if (word == "crash") report.crash = std::strtoul(rest.c_str(), nullptr, 16);
    }
    return report;
}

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
        if (text.size() < (1 << 20)) text.append(buffer, got); // a child that floods the pipe is cut off
    }
}

} // namespace

// The loader maps the first file of the name its search meets: one that is
// no DLL at all (an empty file, a folder, a text) ends the search with an
// error, though a good DLL lies further on.
FileJudgement JudgeLibraryFile(const std::string &, const BinaryFormat &format, const BinaryFormat &own) {
    FileJudgement judgement;
    if (format.library && format.sameArchitecture(own)) {
        judgement.answer = FileJudgement::Answer::Takes;
    } else if (format.kind != BinaryFormat::Kind::Pe) {
        judgement.answer = FileJudgement::Answer::Refuses;
        judgement.why = "DLL이 아닙니다";
    }
    return judgement;
}

// The library is loaded in a copy of the doctor, inside a job that ends
// every process in it when the job is closed: a DllMain that crashes, hangs,
// ends its process or starts others leaves the doctor and its report whole.
LoadTrial TryLoad(const char *fileName, const std::vector<std::string> &names) {
    LoadTrial trial;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    Handle read, write, nul;
    if (!CreatePipe(&read.value, &write.value, &inherited, 1 << 16)) {
        trial.ended = "시험할 프로세스를 만들 수 없습니다: " + signpad::SystemErrorText(GetLastError());
        return trial;
    }
    SetHandleInformation(read.value, HANDLE_FLAG_INHERIT, 0);
    nul.value = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                            OPEN_EXISTING, 0, nullptr);

    Handle job;
    job.value = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (job.value != nullptr)
        SetInformationJobObject(job.value, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    const std::wstring self = signpad::ModuleFileName(nullptr);
    std::wstring command = L"\"" + self + L"\" " + kTrialChildArgument + L" " +
                           std::to_wstring(reinterpret_cast<uintptr_t>(write.value)) + L" \"" +
                           signpad::WideFromUtf8(fileName) + L"\"";
    for (const std::string &name : names) command += L" \"" + signpad::WideFromUtf8(name) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.value;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        trial.ended = "시험할 프로세스를 만들 수 없습니다: " + signpad::SystemErrorText(GetLastError());
        return trial;
    }
    Handle child, thread;
    child.value = process.hProcess;
    thread.value = process.hThread;
    // Without the job (a doctor already in a job that forbids another), the
    // child itself is still stopped at the limit.
    const bool inJob = job.value != nullptr && AssignProcessToJobObject(job.value, child.value);
    ResumeThread(thread.value);
    CloseHandle(write.value);
    write.value = nullptr;

    std::string text;
    bool exited = false;
    const ULONGLONG start = GetTickCount64();
    while (text.find("done\n") == std::string::npos) {
        Drain(read.value, text);
        if (WaitForSingleObject(child.value, 20) == WAIT_OBJECT_0) {
            exited = true;
            Drain(read.value, text);
            break;
        }
        if (GetTickCount64() - start >= kTrialMilliseconds) break;
    }
    // Whatever the library left running goes with the job.
    if (inJob) TerminateJobObject(job.value, 1);
    else TerminateProcess(child.value, 1);
    WaitForSingleObject(child.value, 5000);
    DWORD status = 0;
    GetExitCodeProcess(child.value, &status);

    const ChildReport report = Parse(text);
    if (report.done) {
        trial.loaded = report.loaded;
        trial.file = report.file;
        for (std::size_t i = 0; i < names.size(); ++i) trial.found.push_back(i < report.found.size() && report.found[i] == '1');
        trial.error = report.error;
        if (!trial.loaded && trial.error.size() > 6 && trial.error.compare(trial.error.size() - 6, 6, "(1114)") == 0)
            trial.error += " - DLL의 초기화 함수(DllMain)가 실패(FALSE)를 돌려주었습니다";
        if (!trial.loaded && report.exception != 0)
            trial.error += " - 불러오는 동안 예외 " + ExceptionText(report.exception) + "이(가) 났습니다";
    } else if (report.crash != 0 || status >= 0xC0000000) {
        trial.ended = "예외 " + ExceptionText(report.crash != 0 ? report.crash : status) + "(으)로 죽었습니다";
    } else if (!exited) {
        trial.ended = std::to_string(kTrialMilliseconds / 1000) + "초 안에 끝나지 않아 멈췄습니다";
    } else {
        trial.ended = "불러오기를 마쳤다고 알리지 않고 종료 코드 " + std::to_string(status) +
                      "(으)로 끝났습니다 (DllMain이 프로세스를 끝냈을 수 있습니다)";
    }
    return trial;
}

} // namespace doctor
