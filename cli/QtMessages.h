#pragma once
// Qt's own messages in zova-run. Qt's platform layer chatters on standard
// error ("QStandardPaths: XDG_RUNTIME_DIR not set", font and plugin notes),
// once per picture run and so once per job of a sweep; a batch user must be
// able to tell real errors from it. Debug, info and the platform's warnings
// are dropped; other warnings, critical and fatal messages are shown.
void InstallQuietQtMessages();
