// signpad-doctor: an installer's diagnosis of the pad library and what the
// programs need around it. It is not linked to the library: it starts the
// programs beside it, so it runs where they themselves cannot start.
#include "Console.h"
#include "Output.h"
#include "Report.h"
#include "ReportStream.h"
#include "Stages.h"
#include "UsageError.h"

#include <CLI/CLI.hpp>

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
    if (const std::string error = FlagValueError(args, {"--init", "--json", "--no-port-open", "--help"}); !error.empty())
        return UsageError(report, askedForJson, error, doctor::Options().port);
    doctor::Options options;
    bool json = false;
    CLI::App app("signpad-doctor", "signpad-doctor");
    app.add_flag("--init", options.init);
    app.add_flag("--json", json);
    bool noPortOpen = false;
    app.add_flag("--no-port-open", noPortOpen);
    app.add_option("PORT", options.port);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp &) {
        if (WriteAll(report, ForConsole(kUsageText))) return 0;
        ReportLostOutput("signpad-doctor", errno);
        return kLostOutput;
    } catch (const CLI::ParseError &e) {
        return UsageError(report, askedForJson, UsageErrorReason(e, args), options.port);
    }
    if (const std::string error = DashValueError(args, {options.port}); !error.empty()) return UsageError(report, askedForJson, error, options.port);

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
