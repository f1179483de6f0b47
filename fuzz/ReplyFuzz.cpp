// Any 2048 bytes as the library's reply to a signature request: the sign data
// never reaches past the area and is always valid UTF-8.
#include "FakeZelkpos.h"
#include "MessageBox.h"
#include "USignPad.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsUtf8(const std::string &s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}

char workDir[] = "/tmp/signpad-fuzz-XXXXXX";

// The run's directory and the empty signature directory made in it go when
// the fuzzer ends its run (it leaves through exit()).
void RemoveWorkDir() {
    const std::string dir = workDir;
    rmdir((dir + "/SignData").c_str());
    rmdir(dir.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The request makes its signature directory in the current one.
    if (mkdtemp(workDir) == nullptr || chdir(workDir) != 0) std::abort();
    std::atexit(RemoveWorkDir);
    signpad::SetMessageBox([](const std::string &) { std::abort(); }); // every reply here is a success
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    std::string reply(reinterpret_cast<const char *>(data), size < 2048 ? size : 2048);
    reply.resize(2048, 'x'); // the whole area is the library's
    fake::Reset();
    fake::Script(0, reply);
    std::string signData;
    Check(signpad::SignPadRequest("1004", signData));
    Check(IsUtf8(signData));
    const std::size_t text = reply.find('\0') == std::string::npos ? 2048 : reply.find('\0');
    Check(signData.size() <= 3 * text); // at most three UTF-8 bytes for each byte taken
    return 0;
}
