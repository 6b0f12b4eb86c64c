/*
 * Checks what the solver window holds once it is open: its built-in start values, or those of a
 * default.zov in the working folder, and the message when that file can't be opened. The file has
 * to be in place before Open(), because the window reads it at its start. The last test covers the
 * exchange from fields to values and where it stops.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "SolverWindowFixture.h"
#include "parameters/ParameterFile.h"

namespace {
struct ShownField {
  int id;
  const char* text;
};
}  // namespace

TEST_F(SolverWindowTest, StartShowsTheStartValuesWithoutAnyMessage) {
  CSolverDlg& dlg = Open();
  const ShownField fields[] = {
      {res::kControlAlpha, "0"},          {res::kControlGamma, "9"},        {res::kControlBeta2, "-1"},
      {res::kControlBeta3, "0"},          {res::kControlDistance, "1.570796326795"},
      {res::kControlTimeScale, "10"},     {res::kControlChirp, "0"},        {res::kControlWidth, "1"},
      {res::kControlPeakPower, "1"},      {res::kControlRamanResponse, "0"}, {res::kControlSelfSteepening, "0"},
  };
  for (const ShownField& f : fields) EXPECT_EQ(Text(f.id), f.text) << f.id;

  QListWidget* shapes = Control<QListWidget>(res::kControlShapeList);
  ASSERT_EQ(shapes->count(), 4);
  const char* order[] = {"From File", "Gaussian", "Secant", "Super-Guassian m=3"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shapes->item(i)->text().toStdString(), order[i]);
  ASSERT_EQ(shapes->selectedItems().size(), 1);
  EXPECT_EQ(shapes->selectedItems()[0]->text(), "Secant");

  // Compares each of the eight consecutive ids with a single one, so the loop covers the ticked
  // box and the seven that must be clear.
  for (int id = res::kControlIoTime; id <= res::kControlAnimatedFreq; ++id)
    EXPECT_EQ(Control<QCheckBox>(id)->isChecked(), id == res::kControlWaterfallTime) << id;

  EXPECT_TRUE(Enabled(res::kControlRunProgram));
  EXPECT_FALSE(Enabled(res::kControlPlot));
  EXPECT_FALSE(SaveDataEnabled());
  EXPECT_EQ(Control<QProgressBar>(res::kControlProgress)->value(), 0);
  EXPECT_EQ(dlg.Values().m_numSamples, 1024);
  EXPECT_EQ(dlg.Values().m_numSteps, 1000);
  EXPECT_EQ(dlg.Values().m_numTraces, 50);
  EXPECT_EQ(dlg.Values().m_distance, 1.570796326795);
  // QWidget::focusWidget gives the child that has or would get the focus within this window, so
  // the check doesn't need the window to be active.
  EXPECT_EQ(dlg.focusWidget(), Edit(res::kControlAlpha));
  EXPECT_EQ(dlg.windowTitle(), "ZOVA Solver");
  EXPECT_FALSE(dlg.windowIcon().isNull());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SolverWindowTest, DefaultFileOfTheWorkingFolderIsTakenAtStart) {
  SolverValues saved;
  saved.m_numSamples = 512;
  saved.m_numTraces = 20;
  saved.m_gamma = 2.5;
  saved.m_shape = "Gaussian";
  {
    // The inner block ends the stream's life before Open(), so the text is flushed and the file
    // closed when the window reads it.
    std::ofstream file(m_folder / "default.zov");
    WriteParameterFile(file, saved);
  }
  CSolverDlg& dlg = Open();
  EXPECT_EQ(dlg.Values().m_numSamples, 512);
  EXPECT_EQ(dlg.Values().m_numTraces, 20);
  EXPECT_EQ(dlg.Values().m_numSteps, 1000);
  EXPECT_EQ(Text(res::kControlGamma), "2.5");
  EXPECT_EQ(Control<QListWidget>(res::kControlShapeList)->currentItem()->text(), "Gaussian");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SolverWindowTest, DefaultFileThatCannotBeOpenedIsReportedAndTheStartValuesStay) {
  // A socket named default.zov exists but no one can open it for reading,
  // whatever their rights.
  const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A relative name fits the small fixed array sun_path however long the test folder's own path
  // is. bind then creates the socket file under that name.
  std::strcpy(address.sun_path, "default.zov");  // in the working folder
  ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Checks the premise of the test: if the name could be opened, the window would have no failure
  // to report.
  ASSERT_FALSE(std::ifstream("default.zov").is_open());
  CSolverDlg& dlg = Open();
  ::close(socketFd);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text,
            "Unable to Load the default parameter file.\n\rMake sure its not being used by another program");
  EXPECT_EQ(Messages()[0].caption, "Error");
  EXPECT_EQ(dlg.Values().m_numSamples, 1024);
  EXPECT_EQ(Text(res::kControlDistance), "1.570796326795");
}

// The exchange isn't all or nothing: fields bound before the bad one have already changed their
// values. Here beta_2 becomes -2, beta_3 fails on x, and alpha and width keep 0 and 1 although
// their fields say 0.25 and 3.
TEST_F(SolverWindowTest, ExchangeFailsAtTheFirstBadFieldInBindingOrder) {
  CSolverDlg& dlg = Open();
  // Binding order: gamma, beta_2, beta_3, alpha, ...; alpha comes after beta_3.
  Type(res::kControlAlpha, "0.25");
  Type(res::kControlBeta2, "-2");
  Type(res::kControlBeta3, "x");
  Type(res::kControlWidth, "3");
  EXPECT_FALSE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.Values().m_beta2, -2);
  EXPECT_EQ(dlg.Values().m_alpha, 0) << "alpha is bound after the failing beta_3";
  EXPECT_EQ(dlg.Values().m_width, 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("beta_3"), std::string::npos);
  EXPECT_TRUE(Messages()[0].hadOwner);
  EXPECT_EQ(dlg.focusWidget(), Edit(res::kControlBeta3));
}
