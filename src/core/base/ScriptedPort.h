#pragma once

#include "base/UserPort.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>
#include <optional>

namespace zitavo {

// A UserPort for tests: answers message boxes and file dialogs from queues and records
// every call, so a test can assert the exact texts, titles, buttons and filters.
class ScriptedPort : public UserPort {
public:
    struct Call {
        enum class Kind { Message, FileDialog, Clipboard, Beep, Busy, PrinterSetup };
        Kind kind;
        QString text{};  // message text, or the clipboard's plain text
        QString title{}; // message or dialog title
        Buttons buttons = Buttons::Ok;
        QString filter{};
        int filterIndex = 0;
        QString fileName{};
        FileDialogRequest::Mode mode = FileDialogRequest::Mode::Open;
        bool busy = false;
    };

    Answer message(const QString &text, const QString &title, Buttons buttons) override;
    QString chooseFile(const FileDialogRequest &request) override;
    void setClipboard(const QString &plainText, const QByteArray &rtf) override;
    void setRichClipboard(const ClipboardContent &content) override;
    QString clipboardText() override;
    void beep() override;
    void setBusy(bool busy) override;
    void processEvents() override;
    bool printerSetup() override;

    // Answers for the next message boxes, in order. An empty queue answers with the
    // default: Ok, Yes (for Yes/No questions) or Yes (Yes/No/Cancel).
    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    // The next message box is answered by Enter: its default button.
    void queueEnter() { m_answers.enqueue(std::nullopt); }
    // Paths for the next file dialogs; an empty queue cancels the dialog.
    void queueFile(const QString &path) { m_files.enqueue(path); }
    // Optional answerers asked when the queues are empty, in place of the defaults (a test that
    // answers every question at random).
    using MessageAnswerer = std::function<Answer(const QString &text, const QString &title, Buttons buttons)>;
    using FileChooser = std::function<QString(const FileDialogRequest &request)>;
    void setMessageAnswerer(MessageAnswerer answerer) { m_messageAnswerer = std::move(answerer); }
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    // Optional hook run at every processEvents (to simulate the user clicking Stop).
    void setOnProcessEvents(std::function<void()> hook) { m_onProcessEvents = std::move(hook); }
    void setPrinterSetupResult(bool accepted) { m_printerSetupResult = accepted; }

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> messages() const;
    QList<Call> fileDialogs() const;
    QStringList messageTexts() const;
    int beeps() const;
    void clear() { m_calls.clear(); }

    QString plainClipboard() const { return m_clipboardText; }
    QByteArray rtfClipboard() const { return m_clipboardRtf; }
    // The HTML of the last rich copy; empty after a plain one.
    QString htmlClipboard() const { return m_clipboardHtml; }
    int processEventsCount() const { return m_processEventsCount; }

private:
    QList<Call> m_calls;
    QQueue<std::optional<Answer>> m_answers;
    QQueue<QString> m_files;
    QString m_clipboardText;
    QByteArray m_clipboardRtf;
    QString m_clipboardHtml;
    std::function<void()> m_onProcessEvents;
    MessageAnswerer m_messageAnswerer;
    FileChooser m_fileChooser;
    bool m_printerSetupResult = true;
    int m_processEventsCount = 0;
};

} // namespace zitavo
