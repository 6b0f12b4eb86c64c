#pragma once
// What the model window's tests share: a scratch folder with zova-run, the
// results file of a run file's run to open, and every model window closed
// after each test.
#include <QApplication>
#include <QPointer>

#include <string>
#include <vector>

#include "modelwindow/CModelWindow.h"
#include "tests/cli/ZovaRunSupport.h"

class ModelWindowFixture : public ZovaRun {
 protected:
  // A run file's results file (4096 samples, 51 traces).
  std::string RunFileResults() {
    const std::string path = (m_folder / "spm.h5").string();
    EXPECT_EQ(Run({Example("spm-normal-dispersion.toml"), "-o", path, "--quiet"}).exitCode, 0);
    return path;
  }
  void TearDown() override {
    std::vector<QPointer<CModelWindow>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* model = qobject_cast<CModelWindow*>(window)) windows.emplace_back(model);
    for (const QPointer<CModelWindow>& window : windows) delete window.data();
    ZovaRun::TearDown();
  }
};
