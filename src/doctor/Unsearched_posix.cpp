#include "Unsearched.h"

namespace doctor {

// The loader picks libraries by architecture along its own search.
std::vector<UnsearchedPlace> UnsearchedPlaces(const char *) {
    return {};
}

} // namespace doctor
