// The few file-system services the link needs. Paths are UTF-8 text.
#pragma once

#include <string>

namespace signpad {

// Separator between a directory and a name inside it.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The process's current directory as the operating system reports it.
std::string CurrentDirectory();

// True when path names an existing directory (a plain file does not count).
bool IsDirectory(const std::string &path);

// Creates one directory level; false when it could not be created.
bool MakeDirectory(const std::string &path);

// The path as the library expects it: in the system's ANSI code page on
// Windows, unchanged elsewhere. A Windows path that the code page cannot
// express exactly is given in its short (8.3) form; where that cannot be
// expressed either, the result is false and reason says why (the library
// would otherwise be told another folder, with '?' in its name).
// `shortened`, when given, says whether the short form was taken.
bool ToLibraryPath(const std::string &path, std::string &libraryPath, std::string &reason, bool *shortened = nullptr);

} // namespace signpad
