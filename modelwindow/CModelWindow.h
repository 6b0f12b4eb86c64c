#pragma once
// The model window: one results file studied in its views (the maps over
// wavelength and delay side by side, either map alone, the spectrum and the
// pulse at a chosen distance, energy and photon number against distance).
// Its state is the widget-free ModelViewState; the view is painted once into
// a back buffer at the screen's pixel ratio and shown from there, so a
// cursor move or a drag repaints nothing but the read-out and the band.
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "modelwindow/ModelView.h"
#include "platform/WindowBackBuffer.h"

class CommandMenu;
class CRunFileForm;
class ModelRunPanel;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSlider;

class CModelView : public QWidget {
  Q_OBJECT
 public:
  CModelView(ModelDocument& document, ModelViewState& state, QWidget* parent);
  // The state changed: the buffer is painted again at the next paint.
  void Invalidate();

 signals:
  void readout(const QString& text);
  void traceChosen(int trace);
  void zoomed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ModelDocument& m_document;
  ModelViewState& m_state;
  WindowBackBuffer m_buffer;
  bool m_dirty = true;
  std::optional<QPoint> m_dragFrom;
  QPoint m_dragTo;
  int m_lastMap = 0;  // the map the arrow keys pan
};

class CModelWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CModelWindow(ModelDocument document, QWidget* parent = nullptr);
  ~CModelWindow() override;

  void OnCommand(int command);
  const ModelDocument& Document() const { return m_document; }
  ModelViewState& State() { return m_state; }
  CommandMenu& Menu() { return *m_menu; }
  CModelView& View() { return *m_view; }
  // "WxH" of Save Picture (the field beside the distance).
  QLineEdit& PictureSize() { return *m_pictureSize; }
  QSlider& DistanceSlider() { return *m_distance; }
  // The run file's form; nullptr for a results file.
  CRunFileForm* Form() { return m_form; }
  // A run file's window: its run row (Run, Stop, progress); else nullptr.
  ModelRunPanel* RunPanel() { return m_runPanel; }
  // The state changed: menus, controls and the view follow it.
  void Refresh();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void SavePicture();
  void CopyPicture();
  void SaveResults();
  void OpenManual();
  bool ParsedPictureSize(int& width, int& height);
  void ShowKind(ModelViewKind kind);

  ModelDocument m_document;
  ModelViewState m_state;
  CModelView* m_view = nullptr;
  CommandMenu* m_menu = nullptr;
  QSlider* m_distance = nullptr;
  QLabel* m_distanceText = nullptr;
  QDoubleSpinBox* m_range = nullptr;
  QLineEdit* m_pictureSize = nullptr;
  QLabel* m_readout = nullptr;
  CRunFileForm* m_form = nullptr;
  ModelRunPanel* m_runPanel = nullptr;
  // The view chosen that has no data now (a new run emptied it): the maps
  // show meanwhile, and it comes back when its data does.
  std::optional<ModelViewKind> m_awaitedKind;
};
