#pragma once

#include "base/UserPort.h"

class QFileDialog;
class QWidget;
class QPrinter;

namespace zitavo {

// The user port on real widgets: message boxes, file dialogs, the system clipboard,
// the printer set-up dialog, beep, busy pointer and pending events.
class WidgetPort : public UserPort {
public:
    WidgetPort() = default;
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    void setPrinter(QPrinter *printer) { m_printer = printer; }

    Answer message(const QString &text, const QString &title, Buttons buttons) override;
    QString chooseFile(const FileDialogRequest &request) override;
    void setClipboard(const QString &plainText, const QByteArray &rtf) override;
    void setRichClipboard(const ClipboardContent &content) override;
    QString clipboardText() override;
    void beep() override;
    void setBusy(bool busy) override;
    void processEvents() override;
    bool printerSetup() override;

    // "All Files (*.*)|*.*|Library Files (*.mdb)|*.mdb" as Qt name filters.
    static QStringList nameFilters(const QString &classicFilter);
    // Title, filters, mode and buttons of a file dialog as the request asks for them.
    static void prepareDialog(QFileDialog &dialog, const FileDialogRequest &request);

private:
    QWidget *m_parent = nullptr;
    QPrinter *m_printer = nullptr;
    int m_busyDepth = 0;
};

} // namespace zitavo
