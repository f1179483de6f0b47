// Preloaded into a program to make this system's converter lack code page
// 949, as a stripped-down system's would; every other conversion is real.
#include <cerrno>
#include <dlfcn.h>
#include <iconv.h>
#include <strings.h>

namespace {

bool IsCp949(const char *name) {
    return strncasecmp(name, "CP949", 5) == 0 || strncasecmp(name, "UHC", 3) == 0;
}

} // namespace

extern "C" iconv_t iconv_open(const char *to, const char *from) {
    if (IsCp949(to) || IsCp949(from)) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    using Open = iconv_t (*)(const char *, const char *);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
    return real(to, from);
}
