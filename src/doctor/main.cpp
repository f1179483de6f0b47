// signpad-doctor: an installer's diagnosis of the pad library and what the
// programs need around it. It is not linked to the library: it starts the
// programs beside it, so it runs where they themselves cannot start.
#include "Arguments.h"
#include "Console.h"
#include "Output.h"
#include "Report.h"
#include "ReportStream.h"
#include "Stages.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Statuses 1 to 7 are the stages; a usage error and a lost report keep
// clear of them (sysexits' EX_USAGE and EX_IOERR).
constexpr int kUsage = 64;
constexpr int kLostOutput = 74;

const char kUsageText[] =
    "사용법: signpad-doctor [--init] [--json] [--no-port-open] [PORT]\n"
    "  설치를 단계별로 진단합니다: 1 라이브러리를 찾는 곳과 후보 파일, 2 불러오기,\n"
    "  3 진입점, 4 코드페이지 949, 5 서명 디렉터리, 6 직렬 포트, 7 초기화(--init).\n"
    "  --init  라이브러리로 초기화를 보내 봅니다 (PORT 기본값 3)\n"
    "  --json  결과를 JSON 객체 하나로\n"
    "  --no-port-open  6단계에서 포트를 열어 보지 않습니다\n"
    "종료 상태: 0 모두 통과, 1-7 처음 실패한 단계, 64 사용법 오류, 74 출력하지 못함\n";

// A usage error: with --json the object on standard output (scripts parse
// every outcome), else the reason and the usage on standard error.
int UsageError(std::FILE *report, bool json, const std::string &reason, const std::string &port) {
    if (json) {
        if (!WriteAll(report, doctor::UsageErrorJson(kUsage, reason, port))) ReportLostOutput("signpad-doctor", errno);
    } else {
        WriteAll(stderr, ForConsole("signpad-doctor: " + reason + "\n" + kUsageText));
    }
    return kUsage;
}

} // namespace

int main(int argc, char **argv) {
    // Standard output is the report's alone.
    std::FILE *const report = KeepOutputForReport();
    std::vector<std::string> args;
    if (!ConsoleArguments(argc, argv, args)) {
        // The bytes as given: "--json" and "--" are ASCII in any character set.
        return UsageError(report, AsksForJson(std::vector<std::string>(argv + 1, argv + argc)),
                          kUndecodedArguments, doctor::Options().port);
    }
    const bool askedForJson = AsksForJson(args);
    // Help wherever it is asked for before "--", unless a flag was given a value.
    const Grammar grammar{{"--init", "--json", "--no-port-open", "--help"}, {}, {"PORT"}, 0};
    const Reading reading = ReadArguments(grammar, args);
    doctor::Options options;
    if (!reading.values.empty()) options.port = reading.values.front();
    if (AsksForHelp(args) && !reading.flagGivenValue) {
        if (WriteAll(report, ForConsole(kUsageText))) return 0;
        ReportLostOutput("signpad-doctor", errno);
        return kLostOutput;
    }
    if (!reading.error.empty()) return UsageError(report, askedForJson, reading.error, options.port);
    options.init = reading.flags.count("--init") != 0;
    const bool json = reading.flags.count("--json") != 0;
    const bool noPortOpen = reading.flags.count("--no-port-open") != 0;
    options.openPort = !noPortOpen;
    if (json) {
        const doctor::Diagnosis diagnosis = doctor::Diagnose(options);
        if (!WriteAll(report, doctor::DiagnosisJson(diagnosis))) {
            ReportLostOutput("signpad-doctor", errno);
            return diagnosis.status() != 0 ? diagnosis.status() : kLostOutput;
        }
        return diagnosis.status();
    }
    // Each line as its check is made: a library that ends the doctor later
    // leaves what was found on the screen.
    int lost = 0;
    const auto write = [report, &lost](const std::string &text) {
        if (lost == 0 && !WriteAll(report, ForConsole(text))) lost = errno != 0 ? errno : EIO;
    };
    const doctor::Diagnosis diagnosis =
        doctor::Diagnose(options, [&write](const doctor::Check &check) { write(doctor::CheckLine(check)); });
    write(doctor::ClosingLine(diagnosis));
    if (lost != 0) {
        ReportLostOutput("signpad-doctor", lost);
        return diagnosis.status() != 0 ? diagnosis.status() : kLostOutput;
    }
    return diagnosis.status();
}
