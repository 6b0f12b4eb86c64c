#include "platform/TemplateForm.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

#include "platform/AppIcon.h"
#include "platform/CommandMenu.h"
#include "platform/DialogUnits.h"
#include "res/ResourceIds.h"

namespace {

constexpr const char* kSortedProperty = "zovaSortedList";

bool Has(unsigned style, unsigned flag) { return (style & flag) != 0; }

// A list box of one choice: the user moves the choice with a click or the
// arrow keys but never clears it (Qt would let Ctrl+click and Ctrl+Space
// take the selected entry away). Only the program leaves it without one.
class SingleChoiceList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override {
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command.testFlag(QItemSelectionModel::Deselect) || command.testFlag(QItemSelectionModel::Toggle))
      return QItemSelectionModel::NoUpdate;
    return command;
  }
};

QWidget* MakeControl(const res::ControlTemplate& control, QWidget& parent) {
  const QString text = QString::fromUtf8(control.text);
  switch (control.kind) {
    case res::ControlKind::staticText: {
      auto* label = new QLabel(text, &parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // A static text wraps at its width; a multi-line one keeps its own
      // line breaks and blanks.
      label->setWordWrap(!Has(control.style, res::styleMultiLine));
      return label;
    }
    case res::ControlKind::groupBox: {
      auto* group = new QGroupBox(text, &parent);
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
      // The frame's top line runs through the middle of its title, as the
      // templates were laid out for; the default style would put the title
      // above the frame, over the controls placed near its top.
      const int half = QFontMetrics(DialogFont()).height() / 2;
      group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                                          " margin-top: %1px; }"
                                          "QGroupBox::title { subcontrol-origin: margin; left: 6px;"
                                          " padding: 0 2px; }")
                               .arg(half));
      group->setFocusPolicy(Qt::NoFocus);
      return group;
    }
    case res::ControlKind::icon: {
      auto* label = new QLabel(&parent);
      const QRect box = DialogRectToPixels(control.x, control.y, control.width, control.height);
      const int side = std::min(box.width(), box.height());
      label->setPixmap(ApplicationIconPixmap(side, side));
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case res::ControlKind::edit: {
      auto* edit = new QLineEdit(text, &parent);
      edit->setFrame(Has(control.style, res::styleBorder));
      // A plain edit control takes no drops: a file dragged over a field
      // goes on to the window (which reads a parameter file) instead of
      // pasting its path into the number.
      edit->setAcceptDrops(false);
      return edit;
    }
    case res::ControlKind::listBox: {
      auto* list = new SingleChoiceList(&parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setProperty(kSortedProperty, Has(control.style, res::styleSorted));
      list->setVerticalScrollBarPolicy(Has(control.style, res::styleVScroll) ? Qt::ScrollBarAsNeeded
                                                                            : Qt::ScrollBarAlwaysOff);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      if (!Has(control.style, res::styleBorder)) list->setFrameShape(QFrame::NoFrame);
      return list;
    }
    case res::ControlKind::checkBox:
      return new QCheckBox(text, &parent);
    case res::ControlKind::pushButton:
    case res::ControlKind::defaultPushButton: {
      auto* button = new QPushButton(text, &parent);
      const bool isDefault = control.kind == res::ControlKind::defaultPushButton;
      button->setAutoDefault(isDefault);
      button->setDefault(isDefault);
      return button;
    }
    case res::ControlKind::progressBar: {
      auto* bar = new QProgressBar(&parent);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      bar->setFocusPolicy(Qt::NoFocus);
      return bar;
    }
  }
  throw std::logic_error("unknown control kind");
}

}  // namespace

TemplateForm::TemplateForm(QWidget& host, int templateId, QWidget* client)
    : m_host(&host), m_template(res::FindDialogTemplate(templateId)), m_client(client) {
  if (!m_template) throw std::invalid_argument("no dialog template " + std::to_string(templateId));
  BuildFrame();
  BuildControls();
}

QSize TemplateForm::ClientSize() const { return DialogSizeToPixels(m_template->width, m_template->height); }

void TemplateForm::BuildFrame() {
  const unsigned style = m_template->style;
  QWidget& host = *m_host;
  host.setWindowTitle(QString::fromUtf8(m_template->caption));
  host.setWindowIcon(ApplicationIcon());
  host.setFont(DialogFont());

  Qt::WindowFlags flags = host.windowType() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (Has(style, res::dialogSystemMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (Has(style, res::dialogMinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
  if (Has(style, res::dialogMaximizeBox)) flags |= Qt::WindowMaximizeButtonHint;
  host.setWindowFlags(flags);

  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (m_template->menuId != 0) {
    if (const res::MenuTemplate* menu = res::FindMenuTemplate(m_template->menuId)) {
      auto* bar = new QMenuBar(&host);
      bar->setNativeMenuBar(false);
      m_menu = new CommandMenu(*bar, *menu);
      layout->setMenuBar(bar);
      // F10 opens the first menu, as on the Linux desktops and the system
      // the templates come from; Esc closes it again.
      QObject::connect(new QShortcut(QKeySequence(Qt::Key_F10), &host), &QShortcut::activated, bar, [bar] {
        if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().front());
      });
    }
  }
  if (!m_client) m_client = new QWidget(&host);
  m_client->setParent(&host);
  layout->addWidget(m_client);

  const QSize size = ClientSize();
  if (Has(style, res::dialogSizingBorder)) {
    m_client->setMinimumSize(1, 1);
    m_client->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    host.resize(size.width(), size.height() + (layout->menuBar() ? layout->menuBar()->sizeHint().height() : 0));
  } else {
    m_client->setFixedSize(size);
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
}

void TemplateForm::BuildControls() {
  for (const res::ControlTemplate& control : m_template->controls) {
    QWidget* widget = MakeControl(control, *m_client);
    QRect box = DialogRectToPixels(control.x, control.y, control.width, control.height);
    if (control.kind == res::ControlKind::checkBox) {
      // A check box shorter than its mark grows about its middle, so the
      // mark is never cut off.
      const int missing = widget->sizeHint().height() - box.height();
      if (missing > 0) box.adjust(0, -missing / 2, 0, missing - missing / 2);
    }
    if (control.kind == res::ControlKind::staticText && !Has(control.style, res::styleMultiLine)) {
      // A one-line text that our font draws wider than the template's box
      // would wrap and lose its end below the box: it runs on to the right
      // instead, as far as the client area allows.
      const QFontMetrics metrics(DialogFont());
      const int needed = metrics.horizontalAdvance(QString::fromUtf8(control.text)) + 2;
      if (box.height() < 2 * metrics.lineSpacing() && needed > box.width()) {
        box.setWidth(std::max(box.width(), std::min(needed, ClientSize().width() - box.x())));
        static_cast<QLabel*>(widget)->setWordWrap(false);
      }
    }
    widget->setGeometry(box);
    if (Has(control.style, res::styleDisabled)) widget->setEnabled(false);
    switch (control.kind) {
      case res::ControlKind::staticText:
      case res::ControlKind::groupBox:
      case res::ControlKind::icon:
      case res::ControlKind::progressBar:
        widget->setFocusPolicy(Qt::NoFocus);
        break;
      default:
        break;
    }
    if (control.id != res::kControlStatic) m_controls.emplace(control.id, widget);
  }
  // Frames lie beneath everything they frame.
  for (QGroupBox* group : m_client->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) group->lower();
}

QWidget* TemplateForm::Control(int id) const {
  const auto found = m_controls.find(id);
  return found == m_controls.end() ? nullptr : found->second;
}

void TemplateForm::EnableControl(int id, bool enable) const {
  if (QWidget* control = Control(id)) control->setEnabled(enable);
}

void CentreOnScreen(QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QSize size = window.frameGeometry().size();
  if (size.isEmpty()) size = window.sizeHint();
  window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

int ListAddString(QListWidget& list, const QString& text) {
  int index = list.count();
  if (list.property(kSortedProperty).toBool()) {
    index = 0;
    while (index < list.count() && QString::compare(list.item(index)->text(), text, Qt::CaseInsensitive) <= 0)
      ++index;
  }
  list.insertItem(index, text);
  return index;
}

int ListInsertString(QListWidget& list, int index, const QString& text) {
  if (index < 0 || index > list.count()) index = list.count();
  list.insertItem(index, text);
  return index;
}

int ListSelectString(QListWidget& list, const QString& text) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
      list.setCurrentRow(i);
      return i;
    }
  }
  return -1;
}

int ListCurrentSelection(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.front());
}
