// signpad-middle.dll: a DLL that a zelkpos.dll needs and that itself needs
// a DLL that is nowhere, so that the missing one is two imports down.
extern "C" __declspec(dllimport) int DeeperFunction();

extern "C" __declspec(dllexport) int MissingFunction() {
    return DeeperFunction();
}
