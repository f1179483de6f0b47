#include "Loader.h"

#include "BinaryFormat.h"
#include "ElfFile_posix.h"
#include "ElfImage.h"
#include "Files.h"
#include "SearchPaths.h"

#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// The entries for the library's name in the loader's cache (ldconfig's
// /etc/ld.so.cache, new format), which the loader consults after RUNPATH
// and before the system's directories. Only a library of its own
// architecture is taken from it.
std::vector<SearchPlace> CacheEntries() {
    constexpr char kCache[] = "/etc/ld.so.cache";
    constexpr char kMagic[] = "glibc-ld.so.cache1.1";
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
    auto u32 = [&data](std::size_t at) {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
    };
    auto text = [&data, size](uint32_t at) {
        std::string s;
        for (std::size_t i = at; i < size && data[i] != 0 && s.size() < 4096; ++i) s += char(data[i]);
        return s;
    };
    const std::size_t count = std::min<std::size_t>(u32(20), (size - kHeader) / kEntry);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kHeader + i * kEntry;
        if (text(u32(entry + 4)) != LibraryFileName()) continue;
        const std::string file = text(u32(entry + 8));
        const std::size_t slash = file.rfind('/');
        places.push_back({"ld.so.cache", slash == std::string::npos ? file : file.substr(0, slash), file, true});
    }
    return places;
}

} // namespace

std::vector<SearchPlace> LibrarySearchOrder() {
    // The order of glibc's loader for a library that this program opens:
    // its RPATH (only without a RUNPATH), LD_LIBRARY_PATH, its RUNPATH, the
    // cache, the system's directories. Each place is labelled as it is made.
    std::vector<SearchPlace> order;
    const std::string self = OwnExecutable();
    const std::string origin = Directory(self);
    ElfDynamic dynamic;
    BinaryFormat own;
    std::string why;
    int error = 0;
    if (ReadBinaryFormat(self, own, why))
        WithElfFile(
            self, [&](const ReadAt &read, uint64_t size) { dynamic = ReadElfDynamic(read, size, {own.bits, own.little, own.machine}); },
            why, error);
    auto add = [&order](const char *place, const std::vector<std::string> &dirs) {
        for (const std::string &dir : dirs) order.push_back({place, Absolute(dir), {}, false});
    };
    if (dynamic.rpath && !dynamic.runpath) add("RPATH", SplitSearchPath(*dynamic.rpath, ":", origin));
    // The loader read the variable when the program started; it removes it
    // for a program that runs with more rights than its caller's.
    std::vector<std::string> libraryPath;
    if (const char *env = std::getenv("LD_LIBRARY_PATH")) libraryPath = SplitSearchPath(env, ":;", origin);
    add("LD_LIBRARY_PATH", libraryPath);
    if (dynamic.runpath) add("RUNPATH", SplitSearchPath(*dynamic.runpath, ":", origin));

    // The system's directories are built into the loader: its list for the
    // C library, which has no RPATH or RUNPATH, after LD_LIBRARY_PATH's.
    void *libc = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
    std::vector<std::string> system = SearchPath(libc);
    if (libc != nullptr) dlclose(libc);
    system.erase(system.begin(), system.begin() + static_cast<std::ptrdiff_t>(std::min(libraryPath.size(), system.size())));
    // A program marked "no default libraries" takes none from the system's
    // directories, through the cache or not.
    for (SearchPlace &entry : CacheEntries()) {
        const bool inSystem = std::any_of(system.begin(), system.end(), [&entry](const std::string &dir) {
            return entry.file.compare(0, dir.size() + 1, dir + "/") == 0;
        });
        if (!dynamic.noDefaultLibraries || !inSystem) order.push_back(std::move(entry));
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
