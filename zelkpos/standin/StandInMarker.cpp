// An extra export that tells a diagnosis this is the stand-in, not a vendor's library.
#include "zelkpos.h"

extern "C" ZELKPOS_API const char zelkpos_standin[] = "SignPadTest stand-in";
