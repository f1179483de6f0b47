// A program that imports nothing newer than Windows 7: built with a newer
// subsystem version, which alone keeps Windows 7 from starting it.
int main() { return 0; }
