/*
 * Judges an ELF file from its headers, and looks up one exported symbol, through a reader that the
 * caller supplies. JudgeElf lets ReadHeaders check the header in a fixed order, the first failed
 * check settling the answer, and then compares the loadable segments with the file's size.
 * ReadElfSymbolKind goes its own way through the section headers and needs no earlier judgement.
 * Offsets and sizes from the file are checked against its length before the data they point to is
 * used.
 */
#include "ElfImage.h"

#include <algorithm>
#include <vector>

namespace doctor {
namespace {

constexpr uint32_t kLoad = 1;    // PT_LOAD

uint64_t Get(const unsigned char *p, std::size_t n, bool little) {
    uint64_t v = 0;
    // The byte of weight i is p[i] in little-endian order and p[n-1-i] in big-endian order. The
    // bytes 34 12 thus give 0x1234 when little and 0x3412 when not.
    for (std::size_t i = 0; i < n; ++i) v |= uint64_t(p[little ? i : n - 1 - i]) << (8 * i);
    return v;
}

// The header fields the loader reads, in either class and byte order.
struct Header {
    bool is64 = true;
    bool little = true;
    uint16_t type = 0;
    uint16_t machine = 0;
    uint32_t version = 0;
    uint64_t phoff = 0;
    uint16_t phentsize = 0;
    uint16_t phnum = 0;

    std::size_t field(std::size_t at32, std::size_t at64) const { return is64 ? at64 : at32; }
};

// Needs the full header of its class in `h`: 64 bytes, or 52 for 32-bit. Type, machine and version
// stand at the same place in both; from the entry point on, address-sized fields move the rest.
Header ParseHeader(const unsigned char *h) {
    Header header;
    header.is64 = h[4] == 2;
    header.little = h[5] != 2;
    const bool l = header.little;
    header.type = uint16_t(Get(h + 16, 2, l));
    header.machine = uint16_t(Get(h + 18, 2, l));
    header.version = uint32_t(Get(h + 20, 4, l));
    header.phoff = header.is64 ? Get(h + 32, 8, l) : Get(h + 28, 4, l);
    header.phentsize = uint16_t(Get(h + header.field(42, 54), 2, l));
    header.phnum = uint16_t(Get(h + header.field(44, 56), 2, l));
    return header;
}

struct Segment {
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t vaddr = 0;
    uint64_t filesz = 0;
};

Segment ParseSegment(const unsigned char *p, const Header &h) {
    Segment s;
    const bool l = h.little;
    s.type = uint32_t(Get(p, 4, l));
    // The 64-bit entry has its flags right after the type, so the offset starts at 8 instead of 4;
    // the 32-bit entry keeps its flags further back.
    if (h.is64) {
        s.offset = Get(p + 8, 8, l);
        s.vaddr = Get(p + 16, 8, l);
        s.filesz = Get(p + 32, 8, l);
    } else {
        s.offset = Get(p + 4, 4, l);
        s.vaddr = Get(p + 8, 4, l);
        s.filesz = Get(p + 16, 4, l);
    }
    return s;
}

// True when [offset, offset + length) lies inside a file of `size` bytes.
bool Inside(uint64_t offset, uint64_t length, uint64_t size) {
    // Subtracting instead of adding keeps a huge offset or length from wrapping round to a small
    // sum. For offset 90, length 20 and size 100, 20 <= 10 fails.
    return offset <= size && length <= size - offset;
}

std::string Bytes(uint64_t n) {
    return std::to_string(n) + "바이트";
}

// Reads the header and the program headers of a file of the host's kind,
// as far as the loader does; false with the judgement when it stops earlier.
bool ReadHeaders(const ReadAt &read, uint64_t fileSize, const ElfHost &host, Header &header,
                 std::vector<Segment> &segments, ElfJudgement &j) {
    using Answer = ElfJudgement::Answer;
    const std::size_t native = host.bits == 64 ? 64 : 52;
    const std::size_t nativePhdr = host.bits == 64 ? 56 : 32;
    unsigned char h[64] = {};
    const std::size_t got = read(0, h, native);
    const bool magic = got >= 4 && h[0] == 0x7F && h[1] == 'E' && h[2] == 'L' && h[3] == 'F';
    // Refuses holds for each early return below, except where another class or machine turns it
    // into Skips; Takes is set only at the end.
    j.answer = Answer::Refuses;
    if (got < native) {
        // The loader reads its own header's size first: "file too short".
        j.why = "ELF 헤더보다 짧습니다 (" + Bytes(got) + ")";
        // Only a file that begins as ELF is called cut short; any other short file is simply not
        // one.
        if (magic) j.cutShort = "잘린 파일입니다: ELF 헤더 도중에 끝납니다";
        return false;
    }
    if (!magic) {
        j.why = "ELF 헤더가 아닙니다";
        return false;
    }
    if (h[4] != (host.bits == 64 ? 2 : 1)) {
        // Another class is not an error: 32- and 64-bit libraries share directories.
        j.answer = Answer::Skips;
        j.why = "ELF 클래스가 다릅니다";
        return false;
    }
    if (h[5] != (host.little ? 1 : 2)) {
        j.why = host.little ? "바이트 순서가 리틀 엔디언이 아닙니다" : "바이트 순서가 빅 엔디언이 아닙니다";
        return false;
    }
    bool padding = false;
    for (std::size_t i = 9; i < 16; ++i) padding = padding || h[i] != 0;
    // OS ABI may be 0 (System V) or 3 (GNU/Linux), and a nonzero ABI version passes only with 3.
    // So 0 with version 1 is refused, while 3 with version 1 goes on.
    if (h[6] != 1 || (h[7] != 0 && h[7] != 3) || (h[8] != 0 && h[7] != 3) || padding) {
        j.why = "ELF 식별 바이트(버전, OS ABI, 채움)가 맞지 않습니다";
        return false;
    }
    header = ParseHeader(h);
    if (header.version != 1) {
        j.why = "ELF 버전이 맞지 않습니다";
        return false;
    }
    // Tested before the type, so that an object file for another machine is skipped, not refused.
    if (header.machine != host.machine) {
        j.answer = Answer::Skips;
        j.why = "기계가 다릅니다";
        return false;
    }
    if (header.type != 2 && header.type != 3) {
        j.why = "공유 라이브러리도 실행 파일도 아닙니다";
        return false;
    }
    // ParseSegment reads at fixed places within an entry, so the size must match exactly.
    if (header.phentsize != nativePhdr) {
        j.why = "프로그램 헤더의 크기가 맞지 않습니다";
        return false;
    }
    // At most 65535 entries of 56 bytes: the product cannot overflow.
    const uint64_t table = uint64_t(header.phnum) * header.phentsize;
    if (!Inside(header.phoff, table, fileSize)) {
        j.why = "프로그램 헤더를 읽을 수 없습니다";
        j.cutShort = "잘린 파일입니다: 프로그램 헤더가 파일 끝(" + Bytes(fileSize) + ")을 넘어갑니다";
        return false;
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(table));
    // A read can still come up short after the size check, on an error or when the file shrinks
    // meanwhile. With no entries nothing is read, and the file is taken without segments.
    if (table > 0 && read(header.phoff, data.data(), data.size()) != data.size()) {
        j.why = "프로그램 헤더를 읽을 수 없습니다";
        j.cutShort = "잘린 파일입니다: 프로그램 헤더 도중에 끝납니다";
        return false;
    }
    for (std::size_t i = 0; i < header.phnum; ++i) segments.push_back(ParseSegment(&data[i * header.phentsize], header));
    j.answer = Answer::Takes;
    return true;
}

} // namespace

// When the headers pass, the answer stays Takes even if `cutShort` is set: callers must look at
// both.
ElfJudgement JudgeElf(const ReadAt &read, uint64_t fileSize, const ElfHost &host) {
    ElfJudgement j;
    Header header;
    std::vector<Segment> segments;
    if (!ReadHeaders(read, fileSize, host, header, segments, j)) return j;
    // The loader maps each segment without comparing it with the file's
    // size; a page past the end faults (SIGBUS) when it is first touched.
    for (const Segment &s : segments) {
        // A segment at offset 4096 with 8192 bytes ends at 12288; in a file of 10000 bytes only
        // 5904 are left for it, so the file is cut short.
        if (s.type != kLoad || Inside(s.offset, s.filesz, fileSize)) continue;
        j.cutShort = "잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다";
        // The end is named only when the sum fits in 64 bits.
        if (s.filesz <= UINT64_MAX - s.offset)
            j.cutShort += " (" + Bytes(s.offset + s.filesz) + "까지, 파일은 " + Bytes(fileSize) + ")";
        break;
    }
    return j;
}

ElfSymbolKind ReadElfSymbolKind(const ReadAt &read, uint64_t fileSize, const ElfHost &host, const std::string &name) {
    constexpr uint32_t kDynsym = 11; // SHT_DYNSYM
    constexpr std::size_t kMaxSections = 4096;
    constexpr uint64_t kMaxSymbols = 1 << 20;
    unsigned char h[64] = {};
    // The smallest header has 52 bytes. `h` starts zeroed, so fields beyond a short read are zero,
    // and a section count of zero ends in Absent.
    if (read(0, h, sizeof h) < 52 || h[0] != 0x7F || h[1] != 'E' || h[2] != 'L' || h[3] != 'F') return ElfSymbolKind::Absent;
    const bool is64 = h[4] == 2, l = h[5] != 2;
    if ((is64 ? 64 : 32) != host.bits || l != host.little) return ElfSymbolKind::Absent;
    const uint64_t shoff = is64 ? Get(h + 40, 8, l) : Get(h + 32, 4, l);
    const std::size_t shentsize = std::size_t(Get(h + (is64 ? 58 : 46), 2, l));
    const std::size_t shnum = std::size_t(Get(h + (is64 ? 60 : 48), 2, l));
    // The count limit bounds the scan of a damaged file. Entries may be larger than the standard
    // 64 or 40 bytes: `shentsize` is the stride, and only the known part is read.
    if (shnum == 0 || shnum > kMaxSections || shentsize < (is64 ? 64u : 40u) || !Inside(shoff, uint64_t(shnum) * shentsize, fileSize))
        return ElfSymbolKind::Absent;
    struct Section {
        uint32_t type = 0, link = 0;
        uint64_t offset = 0, size = 0, entsize = 0;
    };
    const auto section = [&](std::size_t index, Section &s) {
        unsigned char e[64] = {};
        // The index may come from a section's link field, so it is checked here and not only by
        // the loop.
        if (index >= shnum || read(shoff + uint64_t(index) * shentsize, e, is64 ? 64 : 40) != (is64 ? 64u : 40u)) return false;
        s.type = uint32_t(Get(e + 4, 4, l));
        s.offset = is64 ? Get(e + 24, 8, l) : Get(e + 16, 4, l);
        s.size = is64 ? Get(e + 32, 8, l) : Get(e + 20, 4, l);
        s.link = uint32_t(Get(e + (is64 ? 40 : 24), 4, l));
        s.entsize = is64 ? Get(e + 56, 8, l) : Get(e + 36, 4, l);
        return Inside(s.offset, s.size, fileSize);
    };
    for (std::size_t i = 0; i < shnum; ++i) {
        Section symbols, strings;
        if (!section(i, symbols) || symbols.type != kDynsym || !section(symbols.link, strings)) continue;
        const std::size_t entry = is64 ? 24 : 16;
        if (symbols.entsize != 0 && symbols.entsize < entry) return ElfSymbolKind::Absent;
        // An entry size of 0 falls back to the standard one. A 64-bit table of 240 bytes then has
        // 240 / 24 = 10 entries, of which 1 to 9 are searched; entry 0 is reserved and names
        // nothing.
        const uint64_t step = symbols.entsize != 0 ? symbols.entsize : entry;
        const uint64_t count = std::min<uint64_t>(symbols.size / step, kMaxSymbols);
        std::vector<char> wanted(name.size() + 1);
        for (uint64_t n = 1; n < count; ++n) {
            unsigned char sym[24] = {};
            if (read(symbols.offset + n * step, sym, entry) != entry) break;
            const uint64_t nameAt = Get(sym, 4, l);
            const unsigned info = is64 ? sym[4] : sym[12];
            const uint64_t shndx = Get(sym + (is64 ? 6 : 14), 2, l);
            // Room is needed for the name and its closing NUL; without comparing the NUL, "open"
            // would also match "openat".
            if (shndx == 0 || nameAt >= strings.size || strings.size - nameAt < wanted.size()) continue; // undefined here
            if (read(strings.offset + nameAt, reinterpret_cast<unsigned char *>(wanted.data()), wanted.size()) != wanted.size() ||
                name.compare(0, name.size(), wanted.data(), name.size()) != 0 || wanted[name.size()] != '\0')
                continue;
            // The low four bits are the type and the high four the binding: 0x12 is a global
            // function.
            const unsigned type = info & 0xF;
            if (type == 2 || type == 10) return ElfSymbolKind::Function; // STT_FUNC, STT_GNU_IFUNC
            if (type == 1 || type == 5) return ElfSymbolKind::Data;      // STT_OBJECT, STT_COMMON
            return ElfSymbolKind::Other;
        }
        // The first symbol table that can be followed decides; later sections are not searched.
        return ElfSymbolKind::Absent;
    }
    return ElfSymbolKind::Absent;
}

} // namespace doctor
