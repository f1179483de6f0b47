// A library that exports the entry points' names as data, not functions:
// the loader binds the programs to them, and the first call jumps into data.
extern "C" {

__attribute__((visibility("default"))) char ZELK_POS_TRANS[64] = {};
__attribute__((visibility("default"))) char CallPosSetKey[64] = {};
__attribute__((visibility("default"))) char CallPosSetPath[64] = {};

} // extern "C"
