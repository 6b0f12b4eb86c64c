#pragma once
// A fresh folder per test, removed afterwards, and a guard that makes a
// folder the working folder for the length of a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/UniqueFolder.h"

class TestFolder {
 public:
  TestFolder() : m_path(MakeUniqueFolder("zova-commands")) {}
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  std::string Path() const { return m_path.string(); }
  std::string File(const std::string& name) const { return (m_path / name).string(); }
  // A name in this folder for /dev/full: it opens, but nothing written to it
  // ever reaches the end. The name carries its own extension.
  std::string DeviceFull(const std::string& name) const {
    std::filesystem::create_symlink("/dev/full", m_path / name);
    return File(name);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
  }

 private:
  std::filesystem::path m_path;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WorkingFolderGuard {
 public:
  explicit WorkingFolderGuard(const std::string& folder) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolderGuard() { std::filesystem::current_path(m_previous); }
  WorkingFolderGuard(const WorkingFolderGuard&) = delete;
  WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;

 private:
  std::filesystem::path m_previous;
};
