#pragma once
// Settings of the program that are not part of a parameter file.
#include <string>

// The group's web address, the last line of the missing-documentation
// message. The "groupWebAddress" key of the program's settings file
// (QSettings, organisation and application "ZOVA") overrides the address
// built in at compile time; an empty value falls back to it.
std::string GroupWebAddress();

// The address built in at compile time.
std::string BuiltInGroupWebAddress();
