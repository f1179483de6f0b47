/*
 * Copies the arguments after argv[0] byte for byte, without any conversion.
 */
#include "Arguments.h"

std::vector<std::string> Utf8Arguments(int argc, char **argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}
