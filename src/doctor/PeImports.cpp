#include "PeImports.h"

#include <cstdint>

namespace doctor {
namespace {

constexpr std::size_t kMaxImports = 1024;
constexpr std::size_t kMaxNameLength = 260;

struct Bytes {
    const unsigned char *data;
    std::size_t size;

    bool has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
    uint16_t u16(std::size_t at) const { return has(at, 2) ? uint16_t(data[at] | data[at + 1] << 8) : 0; }
    uint32_t u32(std::size_t at) const {
        return has(at, 4) ? uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                uint32_t(data[at + 3]) << 24
                          : 0;
    }
};

struct Section {
    uint32_t address, extent, offset;
};

// The file offset of a relative virtual address, through the section table.
bool FileOffset(const std::vector<Section> &sections, uint32_t rva, std::size_t &offset) {
    for (const Section &s : sections)
        if (rva >= s.address && rva - s.address < s.extent) {
            offset = std::size_t(s.offset) + (rva - s.address);
            return true;
        }
    return false;
}

} // namespace

std::vector<std::string> PeImportedDlls(const unsigned char *data, std::size_t size) {
    std::vector<std::string> dlls;
    const Bytes b{data, size};
    if (!b.has(0, 0x40) || data[0] != 'M' || data[1] != 'Z') return dlls;
    const std::size_t pe = b.u32(0x3C);
    if (!b.has(pe, 24) || b.u32(pe) != 0x00004550) return dlls; // "PE\0\0"
    const uint16_t sectionCount = b.u16(pe + 6);
    const uint16_t optionalSize = b.u16(pe + 20);
    const std::size_t optional = pe + 24;
    const uint16_t magic = b.u16(optional);
    const bool plus = magic == 0x20B;
    if (magic != 0x10B && !plus) return dlls;
    const std::size_t countAt = optional + (plus ? 108 : 92);
    const std::size_t directories = optional + (plus ? 112 : 96);
    if (b.u32(countAt) < 2 || directories + 16 > optional + optionalSize) return dlls;
    const uint32_t importRva = b.u32(directories + 8);
    if (importRva == 0) return dlls;

    std::vector<Section> sections;
    const std::size_t table = optional + optionalSize;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = table + i * 40;
        if (!b.has(at, 40)) return dlls;
        const uint32_t virtualSize = b.u32(at + 8);
        const uint32_t rawSize = b.u32(at + 16);
        sections.push_back({b.u32(at + 12), virtualSize > rawSize ? virtualSize : rawSize, b.u32(at + 20)});
    }

    std::size_t descriptor = 0;
    if (!FileOffset(sections, importRva, descriptor)) return dlls;
    for (std::size_t i = 0; i < kMaxImports && b.has(descriptor, 20); ++i, descriptor += 20) {
        const uint32_t nameRva = b.u32(descriptor + 12);
        if (nameRva == 0) break; // the table's closing entry
        std::size_t name = 0;
        if (!FileOffset(sections, nameRva, name)) continue;
        // A name is whole only up to its closing NUL: a file cut inside it
        // holds no name there, only its first letters.
        std::string text;
        while (b.has(name, 1) && data[name] != 0 && text.size() < kMaxNameLength) text += char(data[name++]);
        if (!text.empty() && (b.has(name, 1) || text.size() == kMaxNameLength)) dlls.push_back(text);
    }
    return dlls;
}

} // namespace doctor
