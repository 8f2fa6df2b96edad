#pragma once

#include <QByteArray>
#include <QString>

namespace zitavo {

// The core's only way to reach the user: message boxes, file dialogs, the clipboard,
// the printer set-up, beep and busy pointer. Split by concern; the GUI implements all of
// them with widgets, tests with ScriptedPort, the batch tool with BatchPort.

// YesNoDefaultNo: a destructive question, where Enter (the default button) answers No.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };

// The box's default button, which Enter chooses: No for a destructive question, Ok where the
// box offers it, Yes otherwise. Ports without a user behind them answer with it.
constexpr Answer defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    }
    return Answer::Ok;
}

class MessagePort {
public:
    virtual ~MessagePort() = default;
    // Shows a message box and returns the button the user chose.
    virtual Answer message(const QString &text, const QString &title, Buttons buttons) = 0;
};

struct FileDialogRequest {
    // Create: a save dialog for a new file that the caller itself refuses when it exists.
    enum class Mode { Open, Save, Create };
    QString title;
    // Captions and patterns separated by bars: "All Files (*.*)|*.*|Library Files (*.mdb)|*.mdb".
    QString filter;
    // One-based index of the selected filter entry.
    int filterIndex = 1;
    QString fileName;
    Mode mode = Mode::Open;
    // Appended (without its dot) by the dialog to a typed name that has no extension.
    QString defaultSuffix;
};

class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    // Returns the chosen path, or an empty text when the dialog was cancelled.
    virtual QString chooseFile(const FileDialogRequest &request) = 0;
};

// One content for the clipboard in three forms: what a plain editor, a web page editor and a
// word processor each paste.
struct ClipboardContent {
    QString plainText;
    QString html;
    QByteArray rtf;
};

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    // Puts the plain text under text/plain and the RTF document under the rich-text formats.
    virtual void setClipboard(const QString &plainText, const QByteArray &rtf) = 0;
    // Puts formatted text on the clipboard: the plain text, the HTML under text/html and the
    // RTF document under the rich-text formats. A port without HTML keeps plain text and RTF.
    virtual void setRichClipboard(const ClipboardContent &content) { setClipboard(content.plainText, content.rtf); }
    virtual QString clipboardText() = 0;
};

class FeedbackPort {
public:
    virtual ~FeedbackPort() = default;
    virtual void beep() = 0;
    // Hourglass pointer on (true) or the default pointer back (false).
    virtual void setBusy(bool busy) = 0;
    // Runs one pass of pending user-interface events.
    virtual void processEvents() = 0;
};

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Shows the system's printer set-up dialog; true when the user accepted it.
    virtual bool printerSetup() = 0;
};

class UserPort : public MessagePort,
                 public FileDialogPort,
                 public ClipboardPort,
                 public FeedbackPort,
                 public PrinterPort {};

} // namespace zitavo
