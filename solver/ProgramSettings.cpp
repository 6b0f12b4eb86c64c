/*
 * Looks the address up in the settings on each call and takes the compiled-in one when the key is
 * missing or holds nothing but white space.
 */
#include "solver/ProgramSettings.h"

#include <QSettings>
#include <QString>

#ifndef ZOVA_GROUP_WEB_ADDRESS
#error "ZOVA_GROUP_WEB_ADDRESS is set by solver/commands.cmake"
#endif

std::string BuiltInGroupWebAddress() { return ZOVA_GROUP_WEB_ADDRESS; }

std::string GroupWebAddress() {
  const QSettings settings(QStringLiteral("ZOVA"), QStringLiteral("ZOVA"));
  const QString address = settings.value(QStringLiteral("groupWebAddress")).toString().trimmed();
  if (address.isEmpty()) return BuiltInGroupWebAddress();
  return address.toStdString();
}
