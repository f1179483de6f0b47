// Standard output kept for the program's own report (the sign data, the
// record, the JSON object, the diagnosis), so that nothing else in the
// process can mix into what a script reads.
#pragma once

#include <cstdio>

// Call first in main. Whatever else the process writes to standard output
// (the pad library, as it loads or when it is called) goes to standard
// error; the returned stream writes where standard output went. On Linux
// standard output is moved aside before any shared library is initialised,
// so that a library's banner printed as it loads is kept out too; on
// Windows a DLL's DllMain runs before the program can do anything, and
// what it prints then still reaches standard output.
// nullptr when there was no standard output: writing the report then fails
// as writing to it would have.
std::FILE *KeepOutputForReport();
