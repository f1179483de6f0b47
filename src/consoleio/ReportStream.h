// Standard output kept for the program's own report (the sign data, the
// record, the JSON object, the diagnosis), so that nothing else in the
// process can mix into what a script reads.
#pragma once

#include <cstdio>

// Call first in main. From then on, whatever else the process writes to
// standard output (the pad library, as it loads or when it is called) goes
// to standard error; the returned stream writes where standard output went.
// nullptr when there was no standard output: writing the report then fails
// as writing to it would have.
std::FILE *KeepOutputForReport();
