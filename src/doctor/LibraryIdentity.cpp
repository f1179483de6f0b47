#include "LibraryIdentity.h"

#include "Sha256.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace doctor {
namespace {

// A field of `width` bytes at `at` in the file's byte order; 0 past the data.
uint64_t Field(const std::vector<unsigned char> &data, std::size_t at, int width, bool little) {
    if (at + static_cast<std::size_t>(width) > data.size()) return 0;
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        const unsigned char byte = data[at + static_cast<std::size_t>(little ? width - 1 - i : i)];
        value = value << 8 | byte;
    }
    return value;
}

std::vector<unsigned char> Bytes(const ReadAt &read, uint64_t offset, std::size_t size) {
    std::vector<unsigned char> data(size);
    data.resize(read(offset, data.data(), size));
    return data;
}

} // namespace

std::optional<std::string> ElfSoname(const ReadAt &read, uint64_t size) {
    const std::vector<unsigned char> header = Bytes(read, 0, 64);
    if (header.size() < 52 || header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') return std::nullopt;
    const bool wide = header[4] == 2, little = header[5] != 2;
    const int word = wide ? 8 : 4;
    const uint64_t phoff = Field(header, wide ? 32 : 28, word, little);
    const uint64_t phentsize = Field(header, wide ? 54 : 42, 2, little);
    const uint64_t phnum = Field(header, wide ? 56 : 44, 2, little);
    if (phentsize < (wide ? 56u : 32u) || phnum == 0 || phnum > 256 || phoff >= size) return std::string();
    const std::vector<unsigned char> headers = Bytes(read, phoff, static_cast<std::size_t>(phentsize * phnum));
    struct Segment {
        uint64_t type, offset, vaddr, filesz;
    };
    std::vector<Segment> segments;
    for (std::size_t i = 0; (i + 1) * phentsize <= headers.size(); ++i) {
        const std::size_t at = i * static_cast<std::size_t>(phentsize);
        segments.push_back({Field(headers, at, 4, little), Field(headers, at + (wide ? 8 : 4), word, little),
                            Field(headers, at + (wide ? 16 : 8), word, little), Field(headers, at + (wide ? 32 : 16), word, little)});
    }
    // The dynamic section's entries: tag and value, each a word.
    uint64_t strtab = 0, soname = 0;
    bool named = false;
    for (const Segment &segment : segments) {
        if (segment.type != 2 /* PT_DYNAMIC */ || segment.filesz > (1u << 20)) continue;
        const std::vector<unsigned char> dynamic = Bytes(read, segment.offset, static_cast<std::size_t>(segment.filesz));
        for (std::size_t at = 0; at + 2 * static_cast<std::size_t>(word) <= dynamic.size(); at += 2 * static_cast<std::size_t>(word)) {
            const uint64_t tag = Field(dynamic, at, word, little), value = Field(dynamic, at + static_cast<std::size_t>(word), word, little);
            if (tag == 0) break;
            if (tag == 5 /* DT_STRTAB */) strtab = value;
            if (tag == 14 /* DT_SONAME */) {
                soname = value;
                named = true;
            }
        }
    }
    if (!named) return std::string();
    // The string table is given by its address: the loadable segment that
    // holds it gives its place in the file.
    for (const Segment &segment : segments) {
        if (segment.type != 1 /* PT_LOAD */ || strtab < segment.vaddr || strtab - segment.vaddr >= segment.filesz) continue;
        const uint64_t offset = segment.offset + (strtab - segment.vaddr) + soname;
        const std::vector<unsigned char> text = Bytes(read, offset, 256);
        std::string name;
        for (unsigned char c : text) {
            if (c == 0) return name;
            name += static_cast<char>(c);
        }
        return std::string();
    }
    return std::string();
}

void DescribeLibrary(const ReadAt &read, uint64_t size, LibraryIdentity &identity) {
    Sha256 digest;
    std::vector<unsigned char> chunk(1 << 16);
    uint64_t done = 0;
    for (std::size_t got; done < size && (got = read(done, chunk.data(), chunk.size())) > 0; done += got) digest.add(chunk.data(), got);
    identity.size = done;
    identity.sha256 = digest.hex();
    identity.soname = ElfSoname(read, size);
}

std::string UtcTime(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &time);
#else
    gmtime_r(&time, &utc);
#endif
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                  utc.tm_min, utc.tm_sec);
    return text;
}

} // namespace doctor
