// The picture file a successful signature leaves behind, as ZELKPOS_SIGN_BITMAP
// asks, so that every picture a real pad might leave can be rehearsed.
#pragma once

#include "Settings.h"
#include "Signature.h"

#include <string>

namespace zelkpos_sim {

struct PictureFile {
    bool present = true; // false: no file is left at all
    std::string bytes;
    int width = 0;       // the picture's size, as the sign data states it
    int height = 0;
};

PictureFile PictureFor(const Signature &signature, PictureKind kind);

} // namespace zelkpos_sim
