// Any bytes as a library file the loader meets: the doctor's judgement never
// reads past the file, never asks for more than a program header table can
// hold, and takes a file as whole only when every loadable segment lies
// inside it (checked here with wider arithmetic than the reader's). The same
// bytes go through the file's classification and, as a Windows DLL, through
// the reading of its import and export tables.
#include "BinaryFormat.h"
#include "ElfImage.h"
#include "PeImports.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

uint64_t Little(const uint8_t *p, std::size_t n) {
    uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const doctor::ReadAt read = [data, size](uint64_t offset, unsigned char *out, std::size_t n) -> std::size_t {
        Check(n <= 65535u * 56u);
        if (offset >= size) return 0;
        const std::size_t got = n < size - offset ? n : size - static_cast<std::size_t>(offset);
        if (got > 0) std::memcpy(out, data + offset, got);
        return got;
    };
    const doctor::BinaryFormat format = doctor::ClassifyBinary(data, size < doctor::kFormatProbeSize ? size : doctor::kFormatProbeSize);
    Check(format.kind != doctor::BinaryFormat::Kind::Unknown || !format.sameArchitecture(format));
    for (const std::string &dll : doctor::PeImportedDlls(data, size))
        Check(!dll.empty() && dll.size() <= 260 && dll.find('\0') == std::string::npos);
    for (const doctor::PeExport &e : doctor::PeExports(data, size))
        Check(e.name.find('\0') == std::string::npos && e.forwarder.find('\0') == std::string::npos);

    const doctor::ElfHost host{64, true, 62};
    const doctor::ElfJudgement j = doctor::JudgeElf(read, size, host);
    // The symbol table is followed from the section headers, which the loader never reads.
    doctor::ReadElfSymbolKind(read, size, host, "ZELK_POS_TRANS");
    if (j.answer != doctor::ElfJudgement::Answer::Takes || !j.cutShort.empty()) return 0;

    const unsigned __int128 phoff = Little(data + 32, 8);
    const std::size_t phnum = Little(data + 56, 2);
    Check(size >= 64 && phoff + phnum * 56 <= size);
    for (std::size_t i = 0; i < phnum; ++i) {
        const uint8_t *ph = data + static_cast<std::size_t>(phoff) + i * 56;
        if (Little(ph, 4) != 1) continue;
        Check(static_cast<unsigned __int128>(Little(ph + 8, 8)) + Little(ph + 32, 8) <= size);
    }
    return 0;
}
