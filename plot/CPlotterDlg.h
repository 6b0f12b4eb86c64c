#pragma once
// A plot window: a top-level window without owner (template 132, menu 139)
// over its own PlotModel. It forwards its menu commands, mouse, double
// clicks, timer and size changes to the model's functions and carries out
// what they return; it paints into a back buffer of its client area, which
// a repaint with erasing first fills with the dialog background. Closing it
// (Close Figure, Ctrl+W, Enter, Esc, the close box) deletes it and its
// copies. Copy Picture (Ctrl+C) and Save Picture (Ctrl+S) copy and save the
// picture; the shortcuts are those of the menu items. At a device pixel
// ratio above 1 the window shows its paint drawn at that ratio
// (platform/WindowBackBuffer.h); pictures are saved at the client size.
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>

#include "platform/TemplateForm.h"
#include "plotmodel/PlotModel.h"
#include "plotmodel/PlotReaction.h"

class CommandMenu;
class PlotClientArea;
class WindowBackBuffer;

class CPlotterDlg : public QWidget {
  Q_OBJECT
 public:
  // solverWindow: the program's main window, owner of the About box; it
  // plays no other part.
  explicit CPlotterDlg(QWidget* solverWindow);
  ~CPlotterDlg() override;

  // Set up by SetPlotData (plotmodel/PlotSetup.h) before Create().
  PlotModel& Model() { return m_model; }
  const PlotModel& Model() const { return m_model; }

  // The window's creation, still hidden: the first size (the client area of
  // 585 x 465 it opens with), then the initialisation of its kind.
  void Create();

  CommandMenu& Menu() const;
  QWidget& ClientArea() const;
  // The back buffer at one pixel per logical pixel (the window shows it
  // drawn again at its device pixel ratio when that is above 1).
  const QImage& BackBuffer() const;

  // Carries out what a model function returned.
  void Apply(const PlotReaction& reaction);

  // The window's picture as its next paint shows it, at the client size.
  QImage Picture();
  void OnCopyPicture();  // Copy Picture, Ctrl+C: the picture to the clipboard
  void OnSavePicture();  // Save Picture, Ctrl+S: the picture to a PNG, SVG or PDF file the user names

 public slots:
  void OnCommand(int command);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  friend class PlotClientArea;
  void OnAboutPlotter();
  void ClientResized(QSize size);
  void PaintClient(QWidget& client);
  void RenderBackBuffer(QSize size);
  bool StartAnimationTimer();
  void StopAnimationTimer();

  PlotModel m_model;
  QPointer<QWidget> m_solverWindow;
  PlotClientArea* m_client;
  TemplateForm m_form;
  std::unique_ptr<WindowBackBuffer> m_backBuffer;
  bool m_eraseBeforePaint = true;
  QSize m_modelClientSize;  // the client size the model was last told of
  int m_animationTimer = 0;
};
