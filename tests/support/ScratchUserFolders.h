#pragma once
// The user's own folders, moved for one test process into a scratch folder
// made for it and removed at its end: Qt's settings and the XDG config, data,
// cache and state folders. No test reads the user's files there (the
// program's default parameter file in its config folder) or writes into
// them (the file dialogs keep their history and side bar in QtProject.conf).
// Child processes that tests start inherit the same folders. Made in main()
// before anything of Qt starts, since Qt reads these paths once.
#include <filesystem>

class ScratchUserFolders {
 public:
  ScratchUserFolders();
  ~ScratchUserFolders();
  ScratchUserFolders(const ScratchUserFolders&) = delete;
  ScratchUserFolders& operator=(const ScratchUserFolders&) = delete;

  const std::filesystem::path& Root() const { return m_root; }

 private:
  std::filesystem::path m_root;
};
