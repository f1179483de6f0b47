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

namespace {

// One block of a version resource: its length, its key and its value's
// place, then its children up to its end, each on a 4-byte boundary.
struct VersionBlock {
    std::size_t at = 0, end = 0, value = 0, valueSize = 0, children = 0;
    std::u16string key;
};

bool ReadBlock(const Bytes &b, std::size_t at, std::size_t limit, VersionBlock &block) {
    const uint16_t length = b.u16(at), valueLength = b.u16(at + 2), type = b.u16(at + 4);
    if (length < 6 || at + length > limit || !b.has(at, length)) return false;
    block.at = at;
    block.end = at + length;
    block.key.clear();
    std::size_t p = at + 6;
    for (; p + 2 <= block.end && b.u16(p) != 0; p += 2) block.key += char16_t(b.u16(p));
    p += 2;
    block.value = (p + 3) & ~std::size_t(3);
    block.valueSize = type == 1 ? std::size_t(valueLength) * 2 : valueLength;
    if (block.value > block.end || block.valueSize > block.end - block.value) block.valueSize = 0;
    block.children = (block.value + block.valueSize + 3) & ~std::size_t(3);
    return true;
}

// The first entry of a resource directory at `dir` whose id is `id` (any
// for 0): its data offset within the resources.
bool ResourceEntry(const Bytes &b, std::size_t base, std::size_t dir, uint32_t id, uint32_t &offset) {
    const std::size_t count = std::size_t(b.u16(base + dir + 12)) + b.u16(base + dir + 14);
    for (std::size_t i = 0; i < count && i < 4096; ++i) {
        const std::size_t entry = base + dir + 16 + 8 * i;
        if (!b.has(entry, 8)) return false;
        if (id == 0 || b.u32(entry) == id) {
            offset = b.u32(entry + 4);
            return true;
        }
    }
    return false;
}

} // namespace

bool PeVersion(const unsigned char *data, std::size_t size, PeVersionStrings &strings) {
    constexpr uint32_t kResourceDirectory = 2, kVersion = 16, kSubdirectory = 0x80000000;
    const Bytes b{data, size};
    PeHeaders h;
    if (!ReadLayout(b, h) || h.directoryCount <= kResourceDirectory) return false;
    std::size_t base = 0;
    const uint32_t rva = b.u32(h.directories + 8 * kResourceDirectory);
    if (rva == 0 || !FileOffset(h.sections, rva, base)) return false;
    // Type, name, language: RT_VERSION, then the first of each.
    uint32_t offset = 0;
    if (!ResourceEntry(b, base, 0, kVersion, offset) || !(offset & kSubdirectory)) return false;
    if (!ResourceEntry(b, base, offset & ~kSubdirectory, 0, offset) || !(offset & kSubdirectory)) return false;
    if (!ResourceEntry(b, base, offset & ~kSubdirectory, 0, offset) || (offset & kSubdirectory)) return false;
    std::size_t at = 0;
    if (!b.has(base + offset, 8) || !FileOffset(h.sections, b.u32(base + offset), at)) return false;
    const std::size_t limit = b.has(at, b.u32(base + offset + 4)) ? at + b.u32(base + offset + 4) : size;
    VersionBlock info, table, block;
    if (!ReadBlock(b, at, limit, info) || info.key != u"VS_VERSION_INFO") return false;
    for (std::size_t p = info.children; p < info.end && ReadBlock(b, p, info.end, block); p = (block.end + 3) & ~std::size_t(3)) {
        if (block.key != u"StringFileInfo" || !ReadBlock(b, block.children, block.end, table)) continue;
        VersionBlock string;
        for (std::size_t q = table.children; q < table.end && ReadBlock(b, q, table.end, string); q = (string.end + 3) & ~std::size_t(3)) {
            std::u16string value;
            for (std::size_t v = string.value; v + 2 <= string.value + string.valueSize && b.u16(v) != 0; v += 2) value += char16_t(b.u16(v));
            if (string.key == u"CompanyName") strings.companyName = value;
            else if (string.key == u"ProductName") strings.productName = value;
            else if (string.key == u"FileVersion") strings.fileVersion = value;
        }
        return true;
    }
    return false;
}

} // namespace doctor
