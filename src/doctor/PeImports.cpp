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

constexpr uint32_t kExecutable = 0x20000000; // IMAGE_SCN_MEM_EXECUTE

// A NUL-ended name at a file offset, whole or not at all.
bool NameAt(const Bytes &b, std::size_t at, std::string &text) {
    text.clear();
    while (b.has(at, 1) && b.data[at] != 0 && text.size() < kMaxNameLength) text += char(b.data[at++]);
    return !text.empty() && b.has(at, 1) && b.data[at] == 0;
}

// The file offset of a relative virtual address, through the section table.
bool FileOffset(const std::vector<PeSection> &sections, uint32_t rva, std::size_t &offset) {
    for (const PeSection &s : sections)
        if (rva >= s.address && rva - s.address < s.extent) {
            offset = std::size_t(s.offset) + (rva - s.address);
            return true;
        }
    return false;
}

// The headers, whole, as the table readers need them.
bool ReadLayout(const Bytes &b, PeHeaders &layout) {
    return ReadPeHeaders(b.data, b.size, layout) == PeStart::Pe && layout.optionalWhole;
}

} // namespace

PeStart ReadPeHeaders(const unsigned char *data, std::size_t size, PeHeaders &h) {
    const Bytes b{data, size};
    h = PeHeaders{};
    if (!b.has(0, 2) || data[0] != 'M' || data[1] != 'Z') return PeStart::NotMz;
    if (!b.has(0, 0x40)) return PeStart::MzOnly;
    const std::size_t pe = b.u32(0x3C);
    if (b.has(pe, 2) && data[pe] == 'N' && data[pe + 1] == 'E') return PeStart::Ne;
    if (!b.has(pe, 24) || b.u32(pe) != 0x00004550) return PeStart::MzOnly; // "PE\0\0"
    h.machine = b.u16(pe + 4);
    const uint16_t sectionCount = b.u16(pe + 6);
    const uint16_t optionalSize = b.u16(pe + 20);
    h.characteristics = b.u16(pe + 22);
    const std::size_t optional = pe + 24;
    h.magic = b.u16(optional);
    const bool plus = h.magic == 0x20B;
    if (h.magic != 0x10B && !plus) return PeStart::Pe;
    h.directoryCount = b.u32(optional + (plus ? 108 : 92));
    h.directories = optional + (plus ? 112 : 96);
    h.optionalEnd = optional + optionalSize;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = h.optionalEnd + i * 40;
        if (!b.has(at, 40)) return PeStart::Pe;
        const uint32_t virtualSize = b.u32(at + 8);
        const uint32_t rawSize = b.u32(at + 16);
        h.sections.push_back({b.u32(at + 12), virtualSize > rawSize ? virtualSize : rawSize, b.u32(at + 20), b.u32(at + 36)});
    }
    h.optionalWhole = b.has(optional, optionalSize);
    return PeStart::Pe;
}

bool PeClrFlags(const unsigned char *data, std::size_t size, const PeHeaders &h, uint32_t &flags) {
    constexpr uint32_t kClrDirectory = 14; // IMAGE_DIRECTORY_ENTRY_COM_DESCRIPTOR
    const Bytes b{data, size};
    const std::size_t entry = h.directories + 8 * kClrDirectory;
    if (!h.optionalWhole || h.directoryCount <= kClrDirectory || entry + 8 > h.optionalEnd) return false;
    const uint32_t rva = b.u32(entry);
    std::size_t at = 0;
    if (rva == 0 || !FileOffset(h.sections, rva, at) || !b.has(at, 20)) return false;
    flags = b.u32(at + 16); // IMAGE_COR20_HEADER.Flags
    return true;
}

std::vector<std::string> PeImportedDlls(const unsigned char *data, std::size_t size) {
    std::vector<std::string> dlls;
    const Bytes b{data, size};
    PeHeaders layout;
    if (!ReadLayout(b, layout) || layout.directoryCount < 2 || layout.directories + 16 > layout.optionalEnd) return dlls;
    const uint32_t importRva = b.u32(layout.directories + 8);
    if (importRva == 0) return dlls;
    const std::vector<PeSection> &sections = layout.sections;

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

std::vector<PeExport> PeExports(const unsigned char *data, std::size_t size) {
    constexpr std::size_t kMaxExports = 65536;
    std::vector<PeExport> exports;
    const Bytes b{data, size};
    PeHeaders layout;
    if (!ReadLayout(b, layout) || layout.directoryCount < 1 || !b.has(layout.directories, 8)) return exports;
    const uint32_t exportRva = b.u32(layout.directories);
    const uint32_t exportSize = b.u32(layout.directories + 4);
    std::size_t directory = 0;
    if (exportRva == 0 || !FileOffset(layout.sections, exportRva, directory) || !b.has(directory, 40)) return exports;
    const uint32_t functionCount = b.u32(directory + 20);
    const uint32_t nameCount = b.u32(directory + 24);
    std::size_t functions = 0, names = 0, ordinals = 0;
    if (!FileOffset(layout.sections, b.u32(directory + 28), functions) || !FileOffset(layout.sections, b.u32(directory + 32), names) ||
        !FileOffset(layout.sections, b.u32(directory + 36), ordinals))
        return exports;
    for (std::size_t i = 0; i < nameCount && i < kMaxExports; ++i) {
        if (!b.has(names + 4 * i, 4) || !b.has(ordinals + 2 * i, 2)) break;
        std::size_t nameAt = 0;
        PeExport entry;
        if (!FileOffset(layout.sections, b.u32(names + 4 * i), nameAt) || !NameAt(b, nameAt, entry.name)) continue;
        const uint16_t ordinal = b.u16(ordinals + 2 * i);
        if (ordinal >= functionCount || !b.has(functions + 4 * std::size_t(ordinal), 4)) continue;
        const uint32_t rva = b.u32(functions + 4 * std::size_t(ordinal));
        if (rva >= exportRva && rva - exportRva < exportSize) {
            std::size_t forwardAt = 0;
            if (FileOffset(layout.sections, rva, forwardAt)) NameAt(b, forwardAt, entry.forwarder);
        } else {
            for (const PeSection &section : layout.sections)
                if (rva >= section.address && rva - section.address < section.extent)
                    entry.executable = (section.characteristics & kExecutable) != 0;
        }
        exports.push_back(std::move(entry));
    }
    return exports;
}

} // namespace doctor
