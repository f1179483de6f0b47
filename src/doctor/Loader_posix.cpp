#include "Loader.h"

#include "Files.h"

#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <cstdlib>
#include <sstream>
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

bool Contains(const std::vector<std::string> &list, const std::string &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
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
    // The loader's own list for this program, labelled by where each
    // directory comes from: the system's list is what the C library, which
    // has no RUNPATH, gets; the rest is LD_LIBRARY_PATH or this program's RUNPATH.
    std::vector<SearchPlace> order;
    void *self = dlopen(nullptr, RTLD_LAZY);
    void *libc = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
    const std::vector<std::string> system = SearchPath(libc);
    std::vector<std::string> libraryPath;
    if (const char *env = std::getenv("LD_LIBRARY_PATH")) {
        std::string dir;
        std::istringstream in(env);
        while (std::getline(in, dir, ':')) libraryPath.push_back(dir);
    }
    bool cached = false;
    for (const std::string &dir : SearchPath(self)) {
        const char *place = Contains(libraryPath, dir) ? "LD_LIBRARY_PATH"
                            : Contains(system, dir)     ? "시스템"
                                                        : "RUNPATH";
        if (!cached && Contains(system, dir) && !Contains(libraryPath, dir)) {
            for (SearchPlace &entry : CacheEntries()) order.push_back(std::move(entry));
            cached = true;
        }
        order.push_back({place, dir, {}, false});
    }
    if (!cached)
        for (SearchPlace &entry : CacheEntries()) order.push_back(std::move(entry));
    if (libc != nullptr) dlclose(libc);
    if (self != nullptr) dlclose(self);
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
    return map->l_name;
}

} // namespace doctor
