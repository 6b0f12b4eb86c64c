#pragma once
// The run file as a form in the model window: a group per section (each
// [[fibre]] of a chain its own), a field per key with its unit in the label,
// the run file reader's message beside the field it is about, what a form
// cannot edit (a key no run file takes, a table's rows) as read-only text,
// and the physical scales of the edited run beside the form. The state is
// the widget-free RunFileEditor; Save writes its edited text back into the
// file, Save As into a new one.
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modelwindow/RunFileEditor.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

class CRunFileForm : public QWidget {
  Q_OBJECT
 public:
  CRunFileForm(std::shared_ptr<RunFileEditor> editor, QWidget* parent);

  RunFileEditor& Editor() { return *m_editor; }
  // The widget that edits a field (a QLineEdit or QComboBox), nullptr when none.
  QWidget* Field(const RunFieldRef& field) const;
  // The message shown beside a field (empty when the reader has none for it).
  QString MessageOf(const RunFieldRef& field) const;
  // The message the reader gives about no field, above the form.
  QString GeneralMessage() const;
  QString ScalesText() const;
  // The first and last field, for the window's tab order.
  QWidget* FirstField() const;
  QWidget* LastField() const;

  // File > Save and Save As; false when nothing was saved.
  bool Save();
  bool SaveAs();
  // Before the window closes: asks whether to save unsaved changes; false: stay open.
  bool MayClose();

  // The scales follow the edited text at once rather than a moment later (tests).
  void UpdateScalesNow();
  // Whether the scales stand beside the form (a window at least
  // kScalesBesideWidth wide) or below it.
  bool ScalesBeside() const;
  static constexpr int kScalesBesideWidth = 1500;

  // While a run goes the form shows the values it runs: its fields are
  // grayed and a note above them says so (Save and Save As still write).
  void SetRunning(bool running);
  bool Running() const { return m_running; }
  // The note above the fields while a run goes.
  QString RunningNote() const;

 signals:
  void edited();  // the text changed, or it was saved

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct FieldWidgets {
    RunFieldRef ref;
    QLineEdit* line = nullptr;
    QComboBox* combo = nullptr;
    QLabel* message = nullptr;
  };
  void Build();
  void AddSection(QVBoxLayout& column, const RunFormSection& section, int index, const std::string& title,
                  const RunFileSection* present);
  void FieldChanged(const RunFieldRef& ref, const std::string& shown);
  void ShowVerdict();
  void RefreshFields();
  bool WriteTo(const std::string& path);
  void UpdateTitle();
  void FollowWindowWidth();

  std::shared_ptr<RunFileEditor> m_editor;
  std::vector<FieldWidgets> m_fields;
  std::vector<QWidget*> m_tabOrder;
  QBoxLayout* m_outer = nullptr;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_general = nullptr;
  QLabel* m_runningNote = nullptr;
  bool m_running = false;
  QLabel* m_scales = nullptr;
  QTimer* m_scalesTimer = nullptr;
};
