#pragma once

#include <QGroupBox>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zitavo {

class FormatLibrary;
class MessagePort;
class NewFormatDialog;
class TemplateTextBox;

// The format editor `format_frame` ("Formats:"): the token list `List5`, the template box
// `Text6` bound to the active template, the quick-insert buttons, "Create new format" with
// its name dialog, and "OK", which hides the panel.
class FormatEditorPanel : public QGroupBox {
    Q_OBJECT
public:
    FormatEditorPanel(FormatLibrary &formats, MessagePort &port, QWidget *mainWindow, QWidget *parent);

    QListWidget *tokenList() const { return m_tokens; }
    TemplateTextBox *templateBox() const { return m_template; }
    QPushButton *tabButton() const { return m_tab; }
    QPushButton *keywordsButton() const { return m_keywords; }
    QPushButton *abstractButton() const { return m_abstract; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *okButton() const { return m_ok; }
    NewFormatDialog *nameDialog() const { return m_dialog; }

    // formats_button and "Create/Change Formats".
    void showEditor();

    // A click on an entry of the token list.
    void insertToken(const QString &token);
    void insertQuickToken(const QString &token);

private:
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    void applyEdit(const QString &text, int caret);

    FormatLibrary &m_formats;
    MessagePort &m_port;
    QListWidget *m_tokens;
    TemplateTextBox *m_template;
    QPushButton *m_tab;
    QPushButton *m_keywords;
    QPushButton *m_abstract;
    QPushButton *m_create;
    QPushButton *m_ok;
    NewFormatDialog *m_dialog;
};

} // namespace zitavo
