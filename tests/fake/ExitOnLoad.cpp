// A library in the pad library's name that ends its process with status 0
// while the loader initialises it, as a vendor's library that finds no
// licence and quietly gives up does.
#include <cstdlib>

namespace {

struct Exit {
    Exit() { std::exit(0); }
} quit;

} // namespace
