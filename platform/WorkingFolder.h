#pragma once
// The working folder and file existence, looked up at the moment of use.
#include <string>

// The current working folder, without a trailing separator.
std::string CurrentWorkingFolder();
// Joins a folder and a relative path with the platform's separator:
// JoinPath("/home/u", "documentation/information.html").
std::string JoinPath(const std::string& folder, const std::string& relative);
bool FileExists(const std::string& path);
