#include "gui/output/TemplateTextBox.h"

#include "base/LineEnds.h"

#include <QKeyEvent>
#include <QTextDocument>

namespace zitavo {

namespace {
// The box holds each template line as a paragraph; the template separates them by CR LF.
QString boxText(const QPlainTextEdit &box)
{
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// X11 and Wayland key codes of the digit keys 8 and 9, which type the brackets with AltGr.
constexpr quint32 kDigit8KeyCode = 17;
constexpr quint32 kDigit9KeyCode = 18;
} // namespace

TemplateTextBox::TemplateTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("Text6"));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            emit templateEdited(templateText());
    });
}

QString TemplateTextBox::templateText() const
{
    return withCrLf(boxText(*this));
}

void TemplateTextBox::setTemplateText(const QString &text)
{
    if (text == templateText())
        return;
    const int keep = caret();
    m_settingText = true;
    setPlainText(withLf(text));
    m_settingText = false;
    setCaret(keep);
}

int TemplateTextBox::caret() const
{
    const int position = textCursor().position();
    // Each line end before the caret is one character in the box and two in the template.
    return position + int(boxText(*this).left(position).count(u'\n'));
}

void TemplateTextBox::setCaret(int templatePosition)
{
    const QString text = boxText(*this);
    int position = 0;
    int counted = 0;
    while (position < text.size() && counted < templatePosition) {
        counted += text[position] == u'\n' ? 2 : 1;
        ++position;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

void TemplateTextBox::keyReleaseEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    int key = event->key();
    Qt::KeyboardModifiers modifiers = event->modifiers();
    // AltGr does not arrive as Ctrl+Alt here: a bracket from a digit key is that chord.
    if (key == Qt::Key_BracketLeft && event->nativeScanCode() == kDigit8KeyCode) {
        key = Qt::Key_8;
        modifiers = Qt::ControlModifier | Qt::AltModifier;
    } else if (key == Qt::Key_BracketRight && event->nativeScanCode() == kDigit9KeyCode) {
        key = Qt::Key_9;
        modifiers = Qt::ControlModifier | Qt::AltModifier;
    }
    emit keyReleasedInBox(key, modifiers);
}

} // namespace zitavo
