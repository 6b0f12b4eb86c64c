#pragma once
// The working folder, the user's configuration folder and file existence,
// looked up at the moment of use.
#include <string>

// The current working folder, without a trailing separator.
std::string CurrentWorkingFolder();
// Joins a folder and a relative path with the platform's separator:
// JoinPath("/home/u", "documentation/information.html").
std::string JoinPath(const std::string& folder, const std::string& relative);
bool FileExists(const std::string& path);

// The program's folder in the user's configuration folder, as the XDG base
// directories name it: $XDG_CONFIG_HOME/zova, or ~/.config/zova when that is
// unset, empty or not an absolute path. Empty when no home is known.
std::string UserConfigFolder();
