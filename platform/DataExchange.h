#pragma once
// Data exchange between a window's values and its controls, in the way of
// UpdateData(TRUE/FALSE):
//
//   bool CMyDlg::UpdateData(bool save) {
//     DataExchange dx(this, save, kMyFieldTexts);
//     dx.Text(gammaEdit, m_values.m_gamma, "gamma");
//     dx.MinMax(m_values.m_gamma, 0.0, 1000.0);
//     dx.Check(box, m_values.m_ioTime);
//     return dx.Succeeded();
//   }
//
// Reading (save = true) goes field by field in the order of the calls. The
// first field that fails shows one message box (owned by the window), puts
// the focus into that field and selects its text; every later call then does
// nothing, so the fields before it have taken their new values and the later
// ones keep theirs. A range check runs on the value just read: the value has
// been stored and the message names the bounds.
// Writing (save = false) shows each value: doubles as the window's
// FieldTexts show them, integers in decimal.
//
// How a text reads as a number and how a double is shown are the window's
// rules, not the exchange's: the window hands them in (the solver window's
// live in parameters/FieldRules.h, beside the runner that shares them).
#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QWidget;

struct FieldTexts {
  std::optional<double> (*readReal)(std::string_view text);  // nullopt: not a number
  std::optional<int> (*readInteger)(std::string_view text);
  std::string (*showReal)(double value);
};

class DataExchange {
 public:
  DataExchange(QWidget* window, bool saveAndValidate, const FieldTexts& texts);

  bool SaveAndValidate() const { return m_save; }
  bool Succeeded() const { return !m_failed; }

  // fieldName names the field in messages ("gamma", "Number of Traces").
  void Text(QLineEdit* edit, double& value, const std::string& fieldName);
  void Text(QLineEdit* edit, int& value, const std::string& fieldName);
  // Closed range [minimum, maximum] on the value of the last Text call.
  void MinMax(double value, double minimum, double maximum);
  void MinMax(int value, int minimum, int maximum);
  // The text of the selected entry ("" when none); writing selects the first
  // entry that begins with value and leaves the selection alone when none
  // does or value is empty.
  void LBString(QListWidget* list, std::string& value);
  // 0 clear, 1 checked. Writing any other value than 0 checks the box.
  void Check(QCheckBox* box, int& value);

 private:
  void Fail(QWidget* field, const std::string& message);

  QWidget* m_window;
  bool m_save;
  FieldTexts m_texts;
  bool m_failed = false;
  QLineEdit* m_lastEdit = nullptr;
  std::string m_lastField;
};
