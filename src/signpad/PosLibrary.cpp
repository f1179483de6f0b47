#include "PosLibrary.h"

#include "Codepage.h"
#include "FileSystem.h"
#include "MessageBox.h"
#include "PosRecords.h"
#include "USignPad.h"

#include <array>
#include <cstring>

namespace signpad {
namespace {

using PosArea = std::array<char, POS_BUF_SIZE>;

constexpr char kSignDataName[] = "SignData";

constexpr int32_t kConfirmKey = 13; // Enter
constexpr int32_t kCancelKey = 27;  // Esc
constexpr int32_t kCorrectKey = 8;  // Backspace

// A cleared request area holding the record and, after it, a NUL.
void FillRequest(PosArea &request, const std::string &record) {
    request.fill('\0');
    std::memcpy(request.data(), record.data(), record.size());
}

} // namespace

std::string SignDataDir() {
    const std::string current = CurrentDirectory();
    // Without a current directory (it was removed under the program) the
    // name alone is shown, and nothing is made at the file system's root.
    return current.empty() ? kSignDataName : current + kPathSeparator + kSignDataName;
}

std::string SignBitmapPath() {
    return SignDataDir() + kPathSeparator + kSignBitmapName;
}

bool InitThrough(const PosLibrary &library, const std::string &comPort, std::optional<int32_t> *result) {
    const PosRecord record = BuildInitRecord(comPort);
    if (!record) {
        ShowMessage(RefusalMessage(kInitErrorPrefix, kPortFieldName, record.fault));
        return false;
    }
    PosArea request;
    PosArea reply; // the library's to fill; never read here
    FillRequest(request, record.bytes);

    const int32_t code = library.trans(POS_INIT, request.data(), reply.data());
    if (result != nullptr) *result = code;
    if (code < 0) {
        ShowPosError(kInitErrorPrefix, code);
        return false;
    }
    return true;
}

bool RequestThrough(const PosLibrary &library, const std::string &saleAmt, std::string &signData,
                    std::optional<int32_t> *result) {
    const PosRecord record = BuildSignRecord(saleAmt);
    if (!record) {
        ShowMessage(RefusalMessage(kSignErrorPrefix, kAmountFieldName, record.fault));
        return false;
    }

    const std::string dir = SignDataDir();
    if (dir == kSignDataName || (!IsDirectory(dir) && !MakeDirectory(dir))) {
        ShowMessage("ERR: 디렉토리 생성실패 [" + dir + "]");
        return false;
    }

    std::string libraryDir, reason;
    if (!ToLibraryPath(dir, libraryDir, reason)) {
        ShowMessage("ERR: 디렉토리 생성실패 [" + dir + "]\r\n" + reason);
        return false;
    }

    library.setKey(kConfirmKey, kCancelKey, kCorrectKey);
    library.setPath(libraryDir.c_str());

    PosArea request;
    PosArea reply{};
    FillRequest(request, record.bytes);

    const int32_t code = library.trans(POS_SIGN, request.data(), reply.data());
    if (result != nullptr) *result = code;
    if (code != 0) {
        ShowPosError(kSignErrorPrefix, code);
        return false;
    }
    // A reply that fills the area without a NUL is taken whole, never read past.
    const std::size_t length = strnlen(reply.data(), reply.size());
    signData = Cp949ToUtf8(reply.data(), length);
    return true;
}

} // namespace signpad
