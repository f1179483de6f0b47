// A zelkpos.dll that exports the entry points' names as data, not code: the
// loader binds the programs' imports to them, and the first call jumps into
// a section that is not executable.
extern "C" {

__declspec(dllexport) char ZELK_POS_TRANS[64] = {};
__declspec(dllexport) char CallPosSetKey[64] = {};
__declspec(dllexport) char CallPosSetPath[64] = {};

} // extern "C"
