#include "WindowsLoaderRules.h"

#include "BinaryFormat.h"
#include "PeImports.h"

#include <algorithm>

namespace doctor {
namespace {

constexpr uint32_t kClrIlOnly = 0x1;         // COMIMAGE_FLAGS_ILONLY
constexpr uint32_t kClr32BitRequired = 0x2;  // COMIMAGE_FLAGS_32BITREQUIRED

LoaderAnswer Stop(LoaderAnswer answer, uint32_t status) {
    answer.action = LoaderAction::Stops;
    answer.status = status;
    return answer;
}

// The machines this Windows runs programs of: x64 runs x86 beside its own.
bool RunnableMachine(unsigned machine) {
    return machine == kMachineX86 || machine == kMachineX64;
}

} // namespace

LoaderAnswer JudgeMetFile(const MetFile &file, unsigned programMachine) {
    LoaderAnswer answer;
    answer.there = file.what != MetFile::What::Nothing;
    switch (file.what) {
    case MetFile::What::Nothing: return answer;
    case MetFile::What::Folder:
        answer.kind = "폴더입니다";
        return Stop(answer, kStatusFileIsADirectory);
    case MetFile::What::Locked:
        answer.kind = "다른 프로세스가 이 파일을 잠그고 있어 로더가 읽을 수 없습니다";
        answer.unreadable = true;
        return Stop(answer, kStatusSharingViolation);
    case MetFile::What::Denied:
        answer.kind = "읽을 권한이 없어 로더가 열 수 없습니다";
        answer.unreadable = true;
        return Stop(answer, kStatusAccessDenied);
    case MetFile::What::Bytes: break;
    }
    const unsigned char *data = file.bytes.data();
    const std::size_t size = file.bytes.size();
    const BinaryFormat format = ClassifyBinary(data, std::min(size, kFormatProbeSize));
    answer.kind = format.text;
    PeHeaders headers;
    const PeStart start = ReadPeHeaders(data, size, headers);
    if (size == 0) return Stop(answer, kStatusMappedFileSizeZero);
    if (start == PeStart::NotMz) return Stop(answer, kStatusInvalidImageNotMz);
    if (start == PeStart::Ne) return Stop(answer, kStatusInvalidImageNeFormat);
    if (start != PeStart::Pe) return Stop(answer, kStatusInvalidImageFormat);
    answer.architecture = format.architecture;
    uint32_t clr = 0;
    answer.dotNet = headers.machine == kMachineX86 && headers.magic == 0x10B && PeClrFlags(data, size, headers, clr) &&
                    (clr & kClrIlOnly) != 0 && (clr & kClr32BitRequired) == 0;
    if (answer.dotNet) answer.kind += " (.NET 어셈블리, IL 전용)";
    if (!RunnableMachine(headers.machine)) {
        answer.kind += " - x86/x64 Windows가 실행하지 않는 아키텍처입니다";
        return Stop(answer, kStatusInvalidImageFormat);
    }
    if (headers.magic != 0x10B && headers.magic != 0x20B) return Stop(answer, kStatusInvalidImageFormat);
    // The machine is checked when the image is mapped, before anything
    // else of it: the other architecture's file is passed by, DLL or not.
    if (headers.machine != programMachine && !answer.dotNet) {
        answer.otherArchitecture = true;
        return answer;
    }
    if (!headers.dll()) {
        answer.program = true;
        return Stop(answer, kStatusInvalidImageFormat);
    }
    answer.action = LoaderAction::Takes;
    return answer;
}

SearchOutcome FollowSearch(const std::vector<LoaderAnswer> &answers) {
    SearchOutcome outcome;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const LoaderAnswer &answer = answers[i];
        if (answer.action == LoaderAction::Takes) {
            outcome.taken = static_cast<int>(i);
            return outcome;
        }
        if (answer.action == LoaderAction::Stops) {
            outcome.stopped = static_cast<int>(i);
            outcome.status = answer.status;
            return outcome;
        }
        if (answer.otherArchitecture && outcome.firstPassedBy < 0) outcome.firstPassedBy = static_cast<int>(i);
    }
    outcome.status = outcome.firstPassedBy >= 0 ? kStatusInvalidImageFormat : kStatusDllNotFound;
    return outcome;
}

TriedFile TriedFileFor(const std::string &place, const std::string &path, const LoaderAnswer &answer) {
    TriedFile file;
    file.place = place;
    file.path = path;
    file.exists = answer.there;
    if (!file.exists) return file;
    file.format = answer.unreadable ? "읽을 수 없는 파일" : answer.kind;
    if (answer.unreadable) file.locked = answer.kind;
    else if (answer.program) file.otherKind = "EXE";
    else if (answer.action == LoaderAction::PassesBy) file.skipWhy = "다른 아키텍처입니다";
    else if (answer.action == LoaderAction::Stops) file.refuseWhy = "DLL이 아닙니다";
    file.matches = answer.action == LoaderAction::Takes;
    return file;
}

const std::vector<std::string> &ProgramImports() {
    static const std::vector<std::string> names{"ZELK_POS_TRANS", "CallPosSetKey", "CallPosSetPath"};
    return names;
}

std::string MissingEntryPoint(const std::vector<unsigned char> &bytes) {
    const std::vector<PeExport> exports = PeExports(bytes.data(), bytes.size());
    for (const std::string &name : ProgramImports())
        if (std::none_of(exports.begin(), exports.end(), [&name](const PeExport &e) { return e.name == name; })) return name;
    return {};
}

} // namespace doctor
