/*
 * Almost every call is appended to m_calls before it is answered, so the log keeps the order in
 * which boxes, dialogs, clipboard writes, beeps and busy changes came. Boxes and file dialogs take
 * their answer from the queue first, then from the function set for it, then from a fixed default.
 * messages(), fileDialogs(), messageTexts() and beeps() filter that one log into copies or a
 * count. clear() empties the log but leaves queues, clipboard and event count as they are.
 */
#include "base/ScriptedPort.h"

namespace zitavo {

Answer ScriptedPort::message(const QString &text, const QString &title, Buttons buttons)
{
    Call call{Call::Kind::Message, text, title};
    call.buttons = buttons;
    m_calls.append(call);
    if (!m_answers.isEmpty()) {
        const std::optional<Answer> answer = m_answers.dequeue();
        if (answer)
            return *answer;
        // Enter: the box's default button.
        return defaultAnswer(buttons);
    }
    // The box is already in the log here, so an answerer that reads calls() finds it as the last
    // entry.
    if (m_messageAnswerer)
        return m_messageAnswerer(text, title, buttons);
    // The fallback accepts even YesNoDefaultNo with Yes, whereas queueEnter() gives the box's own
    // default.
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
    case Buttons::YesNoDefaultNo:
        return Answer::Yes;
    }
    return Answer::Ok;
}

QString ScriptedPort::chooseFile(const FileDialogRequest &request)
{
    Call call{Call::Kind::FileDialog, QString(), request.title};
    call.filter = request.filter;
    call.filterIndex = request.filterIndex;
    call.fileName = request.fileName;
    call.mode = request.mode;
    m_calls.append(call);
    if (!m_files.isEmpty())
        return m_files.dequeue();
    return m_fileChooser ? m_fileChooser(request) : QString();
}

void ScriptedPort::setClipboard(const QString &plainText, const QByteArray &rtf)
{
    m_calls.append(Call{Call::Kind::Clipboard, plainText, QString()});
    m_clipboardText = plainText;
    m_clipboardRtf = rtf;
    // Otherwise htmlClipboard() would still return the HTML of an earlier rich copy.
    m_clipboardHtml.clear();
}

void ScriptedPort::setRichClipboard(const ClipboardContent &content)
{
    m_calls.append(Call{Call::Kind::Clipboard, content.plainText, QString()});
    m_clipboardText = content.plainText;
    m_clipboardRtf = content.rtf;
    m_clipboardHtml = content.html;
}

QString ScriptedPort::clipboardText()
{
    return m_clipboardText;
}

void ScriptedPort::beep()
{
    m_calls.append(Call{Call::Kind::Beep, QString(), QString()});
}

void ScriptedPort::setBusy(bool busy)
{
    Call call{Call::Kind::Busy, QString(), QString()};
    call.busy = busy;
    m_calls.append(call);
}

void ScriptedPort::processEvents()
{
    // Counted apart from m_calls, so frequent polling does not fill the log. The count rises
    // before the hook runs, so a hook can act at the nth call.
    ++m_processEventsCount;
    if (m_onProcessEvents)
        m_onProcessEvents();
}

bool ScriptedPort::printerSetup()
{
    m_calls.append(Call{Call::Kind::PrinterSetup, QString(), QString()});
    return m_printerSetupResult;
}

QList<ScriptedPort::Call> ScriptedPort::messages() const
{
    QList<Call> result;
    for (const Call &c : m_calls)
        if (c.kind == Call::Kind::Message)
            result.append(c);
    return result;
}

QList<ScriptedPort::Call> ScriptedPort::fileDialogs() const
{
    QList<Call> result;
    for (const Call &c : m_calls)
        if (c.kind == Call::Kind::FileDialog)
            result.append(c);
    return result;
}

QStringList ScriptedPort::messageTexts() const
{
    QStringList result;
    for (const Call &c : m_calls)
        if (c.kind == Call::Kind::Message)
            result.append(c.text);
    return result;
}

int ScriptedPort::beeps() const
{
    int n = 0;
    for (const Call &c : m_calls)
        n += c.kind == Call::Kind::Beep;
    return n;
}

} // namespace zitavo
