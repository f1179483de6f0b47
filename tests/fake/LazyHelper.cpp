// A library whose extra function calls a helper no library defines: the
// loader binds calls lazily, so the programs start and never meet it.
#include "zelkpos.h"

extern "C" int zelkpos_vendor_helper();

extern "C" ZELKPOS_API int ZelkposVendorExtra() {
    return zelkpos_vendor_helper();
}
