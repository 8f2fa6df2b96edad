#pragma once

#include "base/UserPort.h"

namespace zitavo {

// A user port with no user behind it: every message box is answered with its default button
// (Ok or Yes, No to a destructive question), every file dialog is cancelled, and the clipboard,
// beep, busy pointer and printer do nothing. Batch runs, benchmarks and fuzzing drive the core through it.
class QuietPort : public UserPort {
public:
    Answer message(const QString &, const QString &, Buttons buttons) override { return defaultAnswer(buttons); }
    QString chooseFile(const FileDialogRequest &) override { return QString(); }
    void setClipboard(const QString &, const QByteArray &) override {}
    QString clipboardText() override { return QString(); }
    void beep() override {}
    void setBusy(bool) override {}
    void processEvents() override {}
    bool printerSetup() override { return false; }
};

} // namespace zitavo
