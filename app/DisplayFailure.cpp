/*
 * Puts a message handler in Qt's place while the application object starts. The guard's
 * constructor makes the held list and then installs WhileStarting, which stores platform messages,
 * forwards others and ends the process on a fatal one. The destructor restores the earlier handler
 * and replays the list in order. The state is global because a Qt handler is a plain function, so
 * guards must not overlap.
 */
#include "app/DisplayFailure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
  QtMsgType type;
  QString text;
  std::string category;
};

QtMessageHandler g_previous = nullptr;
const char* g_program = "zova";
std::vector<HeldMessage>* g_held = nullptr;

std::string NoDisplayLine() {
  const QByteArray display = qgetenv("DISPLAY");
  std::string line = g_program;
  line += ": no display could be opened (";
  if (display.isEmpty()) {
    line += "DISPLAY is not set";
  } else {
    line += "DISPLAY=";
    line += display.toStdString();
  }
  line += "); start it in a desktop session, or choose a platform with -platform NAME or QT_QPA_PLATFORM "
          "(offscreen runs without a screen)\n";
  return line;
}

void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt aborts once this returns; the program ends here instead.
    std::fputs(NoDisplayLine().c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  // The platform's warnings ("could not connect to display") wait: they are
  // said in the one line if the start fails, passed on if it succeeds.
  const std::string category = context.category ? context.category : "";
  // Matches a prefix only: "qt.qpa.xcb" is held, "qt.widgets" goes straight on.
  if (g_held && category.rfind("qt.qpa", 0) == 0) {
    g_held->push_back({type, text, category});
    return;
  }
  if (g_previous) g_previous(type, context, text);
}

}  // namespace

DisplayFailureGuard::DisplayFailureGuard(const char* program) {
  g_program = program;
  g_held = new std::vector<HeldMessage>;
  g_previous = qInstallMessageHandler(WhileStarting);
}

DisplayFailureGuard::~DisplayFailureGuard() {
  // Restored before the replay; otherwise WhileStarting would receive the replayed messages again.
  qInstallMessageHandler(g_previous);
  std::vector<HeldMessage>* held = g_held;
  g_held = nullptr;
  for (const HeldMessage& message : *held) {
    // File, line and function were not kept, so the replayed context carries only the category.
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
  delete held;
}
