#pragma once
// A file written whole from bytes the program holds. A regular file (or a
// new name, or a symbolic link's target) is replaced only by a complete
// copy: the bytes go to a temporary file beside it first. A device, FIFO or
// socket is written straight to and never replaced.
#include <QByteArray>
#include <string>

// The error text, or empty on success.
std::string WriteFileBytes(const std::string& path, const QByteArray& bytes);
