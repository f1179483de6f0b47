#include "FontPreload.h"

#include <fontconfig/fontconfig.h>

// A failure here is Qt's to meet and report, on its own first use.
FontPreload::FontPreload() : thread_([] { FcInit(); }) {}
