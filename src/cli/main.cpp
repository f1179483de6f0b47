// signpad: the sign pad link from a console, for headless tills, scripted
// checks and installers. Messages go to standard error in the window's words.
#include "Arguments.h"
#include "MessageBox.h"
#include "PosRecords.h"
#include "USignPad.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr char kDefaultPort[] = "3";

int Usage() {
    std::fputs("사용법:\n"
               "  signpad init [PORT]                사인패드 초기화 (PORT 기본값 3)\n"
               "  signpad sign [--port PORT] AMOUNT  초기화 후 서명요청; 서명데이터를 표준출력에\n"
               "  signpad record init [PORT]         보낼 초기화 레코드를 16진수로 표시\n"
               "  signpad record sign AMOUNT         보낼 서명요청 레코드를 16진수로 표시\n",
               stderr);
    return kUsage;
}

// Console messages: one line break is enough.
void ShowOnConsole(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    std::fprintf(stderr, "%s\n", out.c_str());
}

// Upper-case hex bytes; the bytes of the installation values show as "**",
// the separators between them as themselves.
std::string Hex(const signpad::PosRecord &record) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < record.bytes.size(); ++i) {
        if (i > 0) out += ' ';
        const auto b = static_cast<unsigned char>(record.bytes[i]);
        if (i >= record.hiddenBegin && i < record.hiddenEnd && b != 0x1C) {
            out += "**";
            continue;
        }
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

int PrintRecord(const signpad::PosRecord &record, const char *prefix, const char *field) {
    if (!record) {
        signpad::ShowMessage(signpad::RefusalMessage(prefix, field, record.fault));
        return kFailed;
    }
    std::printf("%s\n", Hex(record).c_str());
    return kOk;
}

int Init(const std::string &port) {
    if (!signpad::SignPadInit(port)) return kFailed;
    signpad::ShowMessage("초기화 성공");
    return kOk;
}

int Sign(const std::string &port, const std::string &amount) {
    if (!signpad::SignPadInit(port)) return kFailed;
    std::string signData;
    if (!signpad::SignPadRequest(amount, signData)) return kFailed;
    std::printf("%s\n", signData.c_str());
    std::fprintf(stderr, "%s\n", signpad::SignBitmapPath().c_str());
    return kOk;
}

} // namespace

int main(int argc, char **argv) {
    signpad::SetMessageBox(ShowOnConsole);
    const std::vector<std::string> args = Utf8Arguments(argc, argv);
    const std::size_t n = args.size();
    if (n == 0) return Usage();
    const std::string &command = args[0];

    if (command == "init" && n <= 2) return Init(n == 2 ? args[1] : kDefaultPort);
    if (command == "sign") {
        if (n == 2) return Sign(kDefaultPort, args[1]);
        if (n == 4 && args[1] == "--port") return Sign(args[2], args[3]);
        return Usage();
    }
    if (command == "record" && n >= 2) {
        if (args[1] == "init" && n <= 3)
            return PrintRecord(signpad::BuildInitRecord(n == 3 ? args[2] : kDefaultPort),
                               signpad::kInitErrorPrefix, signpad::kPortFieldName);
        if (args[1] == "sign" && n == 3)
            return PrintRecord(signpad::BuildSignRecord(args[2]), signpad::kSignErrorPrefix,
                               signpad::kAmountFieldName);
    }
    return Usage();
}
