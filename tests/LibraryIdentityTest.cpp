// Which build of the library a till runs: the digest, the file's own name
// for itself, and the file read as it is on disk.
#include "LibraryIdentity.h"
#include "PeImports.h"
#include "Sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#endif

namespace {

std::string Digest(const std::string &text, std::size_t piece) {
    doctor::Sha256 sha;
    for (std::size_t at = 0; at < text.size(); at += piece)
        sha.add(reinterpret_cast<const unsigned char *>(text.data()) + at, std::min(piece, text.size() - at));
    return sha.hex();
}

TEST(Sha256, KnownVectorsInAnyPieces) {
    const std::vector<std::pair<std::string, std::string>> vectors{
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // 55, 56 and 64 bytes: the padding's edges.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &[text, digest] : vectors)
        for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(65536)}) {
            if (text.size() > 100000 && piece < 64) continue;
            EXPECT_EQ(Digest(text, piece), digest) << text.size() << " bytes in pieces of " << piece;
        }
}

void Put(std::vector<unsigned char> &b, std::size_t at, uint64_t value, int width, bool little = true) {
    for (int i = 0; i < width; ++i)
        b[at + static_cast<std::size_t>(little ? i : width - 1 - i)] = static_cast<unsigned char>(value >> (8 * i));
}

// An ELF library of either class and byte order: one loadable segment whose
// addresses are 0x10000 past its offsets, and a dynamic section naming its
// string table and, when `soname` is set, its SONAME.
std::vector<unsigned char> Library(bool soname, bool wide = true, bool little = true) {
    std::vector<unsigned char> b(0x300, 0);
    const int word = wide ? 8 : 4;
    const auto put = [&b, little](std::size_t at, uint64_t value, int width) { Put(b, at, value, width, little); };
    std::memcpy(b.data(), "\x7F" "ELF", 4);
    b[4] = wide ? 2 : 1;
    b[5] = little ? 1 : 2;
    b[6] = 1;
    put(16, 3, 2); // ET_DYN
    put(18, wide ? 62 : 20, 2);
    put(wide ? 32 : 28, 64, word); // program headers
    put(wide ? 54 : 42, wide ? 56 : 32, 2);
    put(wide ? 56 : 44, 2, 2);
    const std::size_t load = 64, dynamic = load + (wide ? 56 : 32);
    // PT_LOAD: the whole file at 0x10000; PT_DYNAMIC at 0x200.
    put(load, 1, 4);
    put(load + (wide ? 8 : 4), 0, word);
    put(load + (wide ? 16 : 8), 0x10000, word);
    put(load + (wide ? 32 : 16), b.size(), word);
    put(dynamic, 2, 4);
    put(dynamic + (wide ? 8 : 4), 0x200, word);
    put(dynamic + (wide ? 16 : 8), 0x10200, word);
    put(dynamic + (wide ? 32 : 16), 6 * word, word);
    put(0x200, 5, word); // DT_STRTAB
    put(0x200 + word, 0x10280, word);
    if (soname) {
        put(0x200 + 2 * word, 14, word); // DT_SONAME
        put(0x200 + 3 * word, 1, word);
    }
    std::memcpy(b.data() + 0x281, "libzelkpos.so.7", 15);
    return b;
}

doctor::ReadAt Reader(const std::vector<unsigned char> &bytes) {
    return [&bytes](uint64_t offset, unsigned char *data, std::size_t size) -> std::size_t {
        if (offset >= bytes.size()) return 0;
        const std::size_t n = std::min<std::size_t>(size, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(data, bytes.data() + offset, n);
        return n;
    };
}

TEST(ElfSoname, TheNameTheLibraryGivesItself) {
    const std::vector<unsigned char> named = Library(true), unnamed = Library(false);
    EXPECT_EQ(doctor::ElfSoname(Reader(named), named.size()), std::optional<std::string>("libzelkpos.so.7"));
    EXPECT_EQ(doctor::ElfSoname(Reader(unnamed), unnamed.size()), std::optional<std::string>(""));
    // Cut inside the dynamic section, or at the headers: nothing read past the end.
    for (std::size_t cut : {std::size_t(0x210), std::size_t(100), std::size_t(10)}) {
        const std::vector<unsigned char> part(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::optional<std::string> name = doctor::ElfSoname(Reader(part), part.size());
        if (cut >= 64) EXPECT_EQ(name, std::optional<std::string>("")) << cut;
        else EXPECT_EQ(name, std::nullopt) << cut;
    }
    // The 32-bit and big-endian layouts.
    for (const auto &[wide, little] : {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
        const std::vector<unsigned char> other = Library(true, wide, little);
        EXPECT_EQ(doctor::ElfSoname(Reader(other), other.size()), std::optional<std::string>("libzelkpos.so.7")) << wide << little;
    }
    const std::vector<unsigned char> pe{'M', 'Z', 0, 0};
    EXPECT_EQ(doctor::ElfSoname(Reader(pe), pe.size()), std::nullopt);
}

// A version resource's block: its length, value length and type, its key
// in UTF-16, then its value and its children, each on a 4-byte boundary.
std::vector<unsigned char> Block(const std::u16string &key, const std::vector<unsigned char> &value, uint16_t valueLength, uint16_t type,
                                 const std::vector<std::vector<unsigned char>> &children) {
    std::vector<unsigned char> b(6, 0);
    for (char16_t c : key + u'\0') {
        b.push_back(static_cast<unsigned char>(c & 0xFF));
        b.push_back(static_cast<unsigned char>(c >> 8));
    }
    const auto align = [&b] { b.resize((b.size() + 3) & ~std::size_t(3)); };
    align();
    b.insert(b.end(), value.begin(), value.end());
    for (const std::vector<unsigned char> &child : children) {
        align();
        b.insert(b.end(), child.begin(), child.end());
    }
    Put(b, 0, b.size(), 2);
    Put(b, 2, valueLength, 2);
    Put(b, 4, type, 2);
    return b;
}

std::vector<unsigned char> Text(const std::u16string &key, const std::u16string &text) {
    std::vector<unsigned char> value;
    for (char16_t c : text + u'\0') {
        value.push_back(static_cast<unsigned char>(c & 0xFF));
        value.push_back(static_cast<unsigned char>(c >> 8));
    }
    return Block(key, value, static_cast<uint16_t>(text.size() + 1), 1, {});
}

// A 64-bit DLL whose one section holds a resource tree: RT_VERSION, name 1,
// language 0x412, and the version block with a VarFileInfo before the strings.
std::vector<unsigned char> Dll(bool withVersion) {
    std::vector<unsigned char> b(0x200, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put(b, 0x3C, 0x40, 4);
    std::memcpy(b.data() + 0x40, "PE\0\0", 4);
    Put(b, 0x44, 0x8664, 2);
    Put(b, 0x46, 1, 2);
    Put(b, 0x54, 0xF0, 2);
    Put(b, 0x56, 0x2022, 2);
    Put(b, 0x58, 0x20B, 2);
    Put(b, 0x58 + 108, 16, 4);
    const std::size_t section = 0x58 + 0xF0;
    Put(b, section + 8, 0x1000, 4);
    Put(b, section + 12, 0x1000, 4);
    Put(b, section + 16, 0x800, 4);
    Put(b, section + 20, 0x200, 4);
    std::vector<unsigned char> r(0x60, 0);
    Put(r, 14, 1, 2);
    Put(r, 16, 16, 4); // RT_VERSION
    Put(r, 20, 0x80000018, 4);
    Put(r, 0x18 + 14, 1, 2);
    Put(r, 0x28, 1, 4);
    Put(r, 0x2C, 0x80000030, 4);
    Put(r, 0x30 + 14, 1, 2);
    Put(r, 0x40, 0x412, 4);
    Put(r, 0x44, 0x48, 4);
    const std::vector<unsigned char> fixed(52, 0);
    const std::vector<unsigned char> info = Block(
        u"VS_VERSION_INFO", fixed, 52, 0,
        {Block(u"VarFileInfo", {}, 0, 1, {Block(u"Translation", {0x12, 0x04, 0xB5, 0x03}, 4, 0, {})}),
         Block(u"StringFileInfo", {}, 0, 1,
               {Block(u"041203b5", {}, 0, 1,
                      {Text(u"CompanyName", u"지엘케이"), Text(u"FileDescription", u"POS"), Text(u"FileVersion", u"3.2.0.1"),
                       Text(u"ProductName", u"ZELK POS")})})});
    Put(r, 0x48, 0x1060, 4);
    Put(r, 0x4C, info.size(), 4);
    r.insert(r.end(), info.begin(), info.end());
    if (withVersion) Put(b, 0x58 + 112 + 16, 0x1000, 4);
    Put(b, 0x58 + 112 + 20, r.size(), 4);
    b.insert(b.end(), r.begin(), r.end());
    b.resize(0x200 + 0x800, 0);
    return b;
}

TEST(PeVersion, TheDllsOwnAccountOfItsBuild) {
    const std::vector<unsigned char> dll = Dll(true);
    doctor::PeVersionStrings strings;
    ASSERT_TRUE(doctor::PeVersion(dll.data(), dll.size(), strings));
    EXPECT_EQ(strings.companyName, u"지엘케이");
    EXPECT_EQ(strings.productName, u"ZELK POS");
    EXPECT_EQ(strings.fileVersion, u"3.2.0.1");
    const std::vector<unsigned char> bare = Dll(false);
    EXPECT_FALSE(doctor::PeVersion(bare.data(), bare.size(), strings));
    // Cut anywhere: never read past the bytes, and nothing half read is given.
    for (std::size_t cut = 0; cut < 0x200 + 0x140; cut += 3) {
        doctor::PeVersionStrings part;
        if (doctor::PeVersion(dll.data(), cut, part)) EXPECT_TRUE(part.fileVersion.empty() || part.fileVersion == u"3.2.0.1") << cut;
    }
}

TEST(UtcTime, IsoInUtc) {
    EXPECT_EQ(doctor::UtcTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(doctor::UtcTime(1799171124), "2027-01-05T17:45:24Z");
}

#ifndef _WIN32
TEST(IdentifyLibrary, TheFileAsItIsOnDisk) {
    char dir[] = "/tmp/identity-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/libzelkpos.so", fifo = std::string(dir) + "/fifo";
    const std::vector<unsigned char> bytes = Library(true);
    {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    const utimbuf times{1799171124, 1799171124};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    const doctor::LibraryIdentity identity = doctor::IdentifyLibrary(file);
    ASSERT_TRUE(identity.read) << identity.why;
    EXPECT_EQ(identity.size, bytes.size());
    EXPECT_EQ(identity.modified, 1799171124);
    EXPECT_EQ(identity.sha256, Digest(std::string(bytes.begin(), bytes.end()), 64));
    EXPECT_EQ(identity.soname, std::optional<std::string>("libzelkpos.so.7"));
    EXPECT_FALSE(identity.version);

    // A FIFO in the library's place is named, never waited on.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const doctor::LibraryIdentity pipe = doctor::IdentifyLibrary(fifo);
    EXPECT_FALSE(pipe.read);
    EXPECT_FALSE(pipe.why.empty());
    const doctor::LibraryIdentity gone = doctor::IdentifyLibrary(std::string(dir) + "/none");
    EXPECT_FALSE(gone.read);
    unlink(fifo.c_str());
    unlink(file.c_str());
    rmdir(dir);
}
#endif

} // namespace
