/*
 * Starts no thread, so wait() finds nothing to join and returns at once.
 */
#include "FontPreload.h"

FontPreload::FontPreload() = default;
