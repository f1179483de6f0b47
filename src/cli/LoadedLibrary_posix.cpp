/*
 * Asks the dynamic linker which loaded object holds the address of ZELK_POS_TRANS.
 */
#include "LoadedLibrary.h"

#include "zelkpos.h"

#include <dlfcn.h>

std::string LoadedLibraryFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ZELK_POS_TRANS), &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}
