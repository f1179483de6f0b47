#include "Loader.h"

#include "BinaryFormat.h"
#include "ElfFile_posix.h"
#include "ElfImage.h"
#include "Files.h"
#include "LoaderDiagnostics_posix.h"
#include "SearchPaths.h"

#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <cstdlib>
#include <vector>

namespace doctor {

const char *LibraryFileName() {
    return "libzelkpos.so";
}

namespace {

// The directories the loader searches for a library that `handle` asks for.
std::vector<std::string> SearchPath(void *handle) {
    std::vector<std::string> dirs;
    Dl_serinfo size{};
    if (handle == nullptr || dlinfo(handle, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size < sizeof(Dl_serinfo))
        return dirs;
    std::vector<unsigned char> buffer(size.dls_size);
    auto *info = reinterpret_cast<Dl_serinfo *>(buffer.data());
    if (dlinfo(handle, RTLD_DI_SERINFOSIZE, info) != 0 || dlinfo(handle, RTLD_DI_SERINFO, info) != 0) return dirs;
    for (unsigned i = 0; i < info->dls_cnt; ++i) dirs.push_back(info->dls_serpath[i].dls_name);
    return dirs;
}

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// A path as the loader opens it, relative ones (the empty directory is the
// current one) against the current directory.
std::string Absolute(const std::string &path) {
    if (!path.empty() && path[0] == '/') return path;
    const std::string current = CurrentDirectory();
    if (current.empty()) return path.empty() ? "." : path;
    if (path.empty()) return current;
    return current == "/" ? "/" + path : current + "/" + path;
}

std::string Directory(const std::string &file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : file.substr(0, slash);
}

// dlopen searches the RUNPATH of the object that calls it. AddressSanitizer
// wraps dlopen, which would make its own runtime the caller; the C library's
// dlopen keeps this program the caller, as the programs are for their library.
using DlopenFunction = void *(*)(const char *, int);
DlopenFunction LibcDlopen() {
    static const DlopenFunction function = [] {
        void *libc = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
        void *found = libc != nullptr ? dlsym(libc, "dlopen") : nullptr;
        return found != nullptr ? reinterpret_cast<DlopenFunction>(found) : &dlopen;
    }();
    return function;
}

// The cache's flags for a library of this program's own kind (glibc's
// _DL_CACHE_DEFAULT_ID): the loader takes no entry with other flags.
constexpr int32_t kOwnCacheFlags =
#if defined(__x86_64__) && !defined(__ILP32__)
    0x0303; // FLAG_X8664_LIB64 | FLAG_ELF_LIBC6
#elif defined(__aarch64__)
    0x0a03; // FLAG_AARCH64_LIB64 | FLAG_ELF_LIBC6
#else
    -1; // unknown here: the file's own architecture decides
#endif

// An entry of the cache names a glibc-hwcaps subdirectory when, of its
// hwcap's upper half, only this bit is set beside the x86-64 level bits.
constexpr uint64_t kHwcapExtension = uint64_t(1) << 62;
constexpr uint64_t kIsaLevelMask = (1u << 10) - 1;
// The platforms' bits of a legacy entry (x86: i586, i686, haswell, xeon_phi)
// and the bit of "tls".
constexpr uint64_t kPlatformBits = uint64_t(0xf) << 48;
constexpr uint64_t kTlsBit = uint64_t(1) << 63;

// The entries for the library's name in the loader's cache (ldconfig's
// /etc/ld.so.cache, new format), which the loader consults after RUNPATH
// and before the system's directories. The loader picks one of them as
// glibc's dl-cache.c does: the glibc-hwcaps entry of the best level the
// processor supports, else the first plain entry whose legacy hwcap and
// platform fit; it never tries a second. Every other entry is listed with
// the reason it is passed over.
std::vector<SearchPlace> CacheEntries(const std::optional<LoaderDiagnostics> &loader) {
    constexpr char kCache[] = "/etc/ld.so.cache";
    constexpr char kMagic[] = "glibc-ld.so.cache1.1";
    constexpr uint32_t kExtensionMagic = 0xeaa42174;
    constexpr std::size_t kHeader = 48;
    constexpr std::size_t kEntry = 24;
    constexpr std::size_t kLimit = 16 << 20;
    std::vector<SearchPlace> places;
    struct stat st {};
    if (stat(kCache, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return places;
    std::vector<unsigned char> data(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kLimit));
    std::size_t size = 0;
    std::string why;
    if (!ReadStart(kCache, data.data(), data.size(), size, why) || size < kHeader ||
        std::memcmp(data.data(), kMagic, sizeof kMagic - 1) != 0)
        return places;
    auto u32 = [&data, size](std::size_t at) -> uint32_t {
        if (at > size || size - at < 4) return 0;
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
    };
    auto text = [&data, size](uint32_t at) {
        std::string s;
        for (std::size_t i = at; i < size && data[i] != 0 && s.size() < 4096; ++i) s += char(data[i]);
        return s;
    };
    // The glibc-hwcaps names, from the extension that follows the entries.
    std::vector<std::string> hwcapsNames;
    const uint32_t extension = u32(32);
    if (extension != 0 && u32(extension) == kExtensionMagic) {
        const uint32_t sections = std::min<uint32_t>(u32(extension + 4), 64);
        for (uint32_t i = 0; i < sections; ++i) {
            const std::size_t section = extension + 8 + std::size_t(i) * 16;
            if (u32(section) != 1) continue; // the glibc-hwcaps section
            const uint32_t offset = u32(section + 8), length = std::min<uint32_t>(u32(section + 12), 4096 * 4);
            for (uint32_t at = 0; at + 4 <= length; at += 4) hwcapsNames.push_back(text(u32(std::size_t(offset) + at)));
        }
    }
    const std::vector<std::string> levels = loader ? loader->capabilities.hwcaps : std::vector<std::string>{};
    const uint64_t exclude =
        loader ? ~((loader->hwcap & loader->hwcapImportant) | kPlatformBits | kTlsBit) : ~(kPlatformBits | kTlsBit);
    const uint64_t platform = loader && loader->stringPlatform >= 0 ? uint64_t(1) << (48 + loader->stringPlatform) : 0;

    std::optional<std::size_t> chosen;
    std::size_t chosenPriority = 0;
    bool plainChosen = false;
    const std::size_t count = std::min<std::size_t>(u32(20), (size - kHeader) / kEntry);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kHeader + i * kEntry;
        if (text(u32(entry + 4)) != LibraryFileName()) continue;
        const std::string file = text(u32(entry + 8));
        const std::size_t slash = file.rfind('/');
        SearchPlace place{"ld.so.cache", slash == std::string::npos ? file : file.substr(0, slash), file, true};
        const int32_t flags = static_cast<int32_t>(u32(entry));
        const uint64_t hwcap = uint64_t(u32(entry + 16)) | uint64_t(u32(entry + 20)) << 32;
        const bool named = ((hwcap >> 32) & ~kIsaLevelMask) == (kHwcapExtension >> 32);
        if (kOwnCacheFlags != -1 && flags != kOwnCacheFlags) {
            place.passedOver = "다른 아키텍처의 항목이라 로더가 고르지 않음";
        } else if (plainChosen) {
            place.passedOver = "로더가 앞의 항목을 골라 이 항목은 보지 않음";
        } else if (named) {
            const uint32_t index = static_cast<uint32_t>(hwcap);
            const std::string level = index < hwcapsNames.size() ? hwcapsNames[index] : std::string();
            const uint64_t isa = (hwcap >> 32) & kIsaLevelMask;
            const auto at = std::find(levels.begin(), levels.end(), level);
            if (isa >= 64 || (loader && ((uint64_t(1) << isa) & loader->isaLevels) == 0) || level.empty() ||
                at == levels.end()) {
                place.passedOver = "이 프로세서(또는 GLIBC_TUNABLES)가 쓰지 않는 glibc-hwcaps 수준" +
                                   (level.empty() ? std::string() : "(" + level + ")") + "의 항목이라 로더가 고르지 않음";
            } else if (chosen && chosenPriority <= static_cast<std::size_t>(at - levels.begin())) {
                place.passedOver = "로더가 더 알맞은 glibc-hwcaps 항목을 골라 고르지 않음";
            } else {
                if (chosen) places[*chosen].passedOver = "로더가 더 알맞은 glibc-hwcaps 항목을 골라 고르지 않음";
                chosen = places.size();
                chosenPriority = static_cast<std::size_t>(at - levels.begin());
            }
        } else if (chosen) {
            place.passedOver = "로더가 앞의 glibc-hwcaps 항목을 골라 이 항목은 보지 않음";
        } else if ((hwcap & exclude) != 0 || ((hwcap & kPlatformBits) != 0 && (hwcap & kPlatformBits) != platform)) {
            place.passedOver = "이 프로세서에 맞지 않는 하드웨어 기능의 항목이라 로더가 고르지 않음";
        } else {
            chosen = places.size();
            plainChosen = true;
        }
        places.push_back(std::move(place));
    }
    return places;
}

// A directory with one of the loader's subdirectories under it.
std::string Under(const std::string &dir, const std::string &subdir) {
    if (subdir.empty()) return dir;
    if (dir.empty()) return subdir;
    return dir == "/" ? "/" + subdir : dir + "/" + subdir;
}

// The directory that holds the C library, as the loader's $LIB names it
// ("lib/x86_64-linux-gnu"), for when the loader cannot be asked.
std::optional<std::string> LibraryDirectoryToken() {
    void *libc = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
    link_map *map = nullptr;
    std::optional<std::string> token;
    if (libc != nullptr && dlinfo(libc, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name[0] == '/') {
        std::string dir = Directory(map->l_name);
        if (dir.compare(0, 5, "/usr/") == 0) dir.erase(0, 4);
        if (dir.size() > 1) token = dir.substr(1);
    }
    if (libc != nullptr) dlclose(libc);
    return token;
}

} // namespace

std::vector<SearchPlace> LibrarySearchOrder() {
    // The order of glibc's loader for a library that this program opens:
    // its RPATH (only without a RUNPATH), LD_LIBRARY_PATH, its RUNPATH, the
    // cache, the system's directories; under each directory first the
    // hardware-capability subdirectories that the loader tries. Each place
    // is labelled as it is made.
    std::vector<SearchPlace> order;
    const std::string self = OwnExecutable();
    ElfDynamic dynamic;
    BinaryFormat own;
    std::string why;
    int error = 0;
    if (ReadBinaryFormat(self, own, why))
        WithElfFile(
            self, [&](const ReadAt &read, uint64_t size) { dynamic = ReadElfDynamic(read, size, {own.bits, own.little, own.machine}); },
            why, error);
    // What the loader puts for its tokens, and which subdirectories it
    // tries, from the loader itself; without its answer, what this process
    // can tell.
    const std::optional<LoaderDiagnostics> loader = AskLoader();
    DynamicTokens tokens;
    tokens.origin = Directory(self);
    if (loader) {
        tokens.lib = loader->lib;
        tokens.platform = loader->platform;
    } else {
        tokens.lib = LibraryDirectoryToken();
        if (const auto *platform = reinterpret_cast<const char *>(getauxval(AT_PLATFORM))) tokens.platform = platform;
    }
    const std::vector<std::string> subdirs = CapabilitySubdirectories(loader ? loader->capabilities : CapabilityDirs{});
    auto add = [&order, &subdirs](const char *place, const std::vector<std::string> &dirs) {
        for (const std::string &dir : dirs)
            for (const std::string &subdir : subdirs) {
                SearchPlace entry{place, Absolute(Under(dir, subdir)), {}, false};
                entry.quiet = !subdir.empty();
                order.push_back(std::move(entry));
            }
    };
    if (dynamic.rpath && !dynamic.runpath) add("RPATH", SplitSearchPath(*dynamic.rpath, ":", tokens));
    // The loader read the variable when the program started; it removes it
    // for a program that runs with more rights than its caller's.
    std::vector<std::string> libraryPath;
    if (const char *env = std::getenv("LD_LIBRARY_PATH")) libraryPath = SplitSearchPath(env, ":;", tokens);
    add("LD_LIBRARY_PATH", libraryPath);
    if (dynamic.runpath) add("RUNPATH", SplitSearchPath(*dynamic.runpath, ":", tokens));

    // The system's directories are built into the loader. Without its
    // answer: its list for the C library, which has no RPATH or RUNPATH,
    // after LD_LIBRARY_PATH's entries as the loader counted them.
    std::vector<std::string> system;
    if (loader) {
        system = loader->systemDirs;
    } else {
        void *libc = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
        system = SearchPath(libc);
        if (libc != nullptr) dlclose(libc);
        system.erase(system.begin(), system.begin() + static_cast<std::ptrdiff_t>(std::min(libraryPath.size(), system.size())));
    }
    // A program marked "no default libraries" takes none from the system's
    // directories, through the cache or not.
    for (SearchPlace &entry : CacheEntries(loader)) {
        const bool inSystem = std::any_of(system.begin(), system.end(), [&entry](const std::string &dir) {
            return entry.file.compare(0, dir.size() + 1, dir + "/") == 0;
        });
        if (dynamic.noDefaultLibraries && inSystem && entry.passedOver.empty())
            entry.passedOver = "기본 라이브러리를 쓰지 않는 프로그램이라 로더가 고르지 않음";
        order.push_back(std::move(entry));
    }
    if (!dynamic.noDefaultLibraries) add("시스템", system);
    return order;
}

std::vector<std::string> MissingDependencies(const std::string &) {
    return {};
}

std::string OwnExecutable() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string("/proc/self/exe");
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool DynamicLibrary::load(const char *fileName, std::string &error) {
    handle_ = LibcDlopen()(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char *text = dlerror();
        error = text != nullptr ? text : "dlopen failed";
        return false;
    }
    return true;
}

void *DynamicLibrary::symbol(const char *name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

std::string DynamicLibrary::file() const {
    link_map *map = nullptr;
    if (handle_ == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
    // Found through a relative directory, the name is relative.
    return Absolute(map->l_name);
}

} // namespace doctor
