#pragma once

#include <QPlainTextEdit>

namespace zitavo {

// The template box `Text6`: a multi-line box that speaks in template terms, lines ended by
// CR LF and the caret counted in template characters, and reports key releases with the
// AltGr brackets of the digit keys mapped to the Ctrl+Alt chords that type them elsewhere.
class TemplateTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TemplateTextBox(QWidget *parent = nullptr);

    QString templateText() const;
    // Shows a template; the caret stays at its place where the text allows.
    void setTemplateText(const QString &text);
    // The number of template characters before the caret.
    int caret() const;
    void setCaret(int templatePosition);

signals:
    // The user changed the text (typing, pasting, cutting).
    void templateEdited(const QString &text);
    void keyReleasedInBox(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool m_settingText = false;
};

} // namespace zitavo
