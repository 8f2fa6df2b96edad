/*
 * Keeps a text box and the library's active template in step: typing goes from the box to the
 * library, and a change in the library comes back to the box. Token clicks, quick-insert buttons
 * and key releases let FormatEditing compute a new text and caret from what the box holds now, and
 * applyEdit() carries the result out. A new format starts in a separate name dialog, whose answer
 * goes to the library together with the message port.
 */
#include "gui/output/FormatEditorPanel.h"

#include "gui/output/NewFormatDialog.h"
#include "gui/output/TemplateTextBox.h"
#include "base/UserPort.h"
#include "output/FormatEditing.h"
#include "output/FormatLibrary.h"
#include "output/OutputMessages.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace zitavo {

FormatEditorPanel::FormatEditorPanel(FormatLibrary &formats, MessagePort &port, QWidget *mainWindow, QWidget *parent)
    : QGroupBox(OutputMessages::formatsCaption, parent), m_formats(formats), m_port(port)
{
    setObjectName(QStringLiteral("format_frame"));
    setAutoFillBackground(true);

    m_tokens = new QListWidget(this);
    m_tokens->setObjectName(QStringLiteral("List5"));
    m_tokens->addItems(FormatEditing::tokenList());
    m_template = new TemplateTextBox(this);
    auto makeButton = [this](const QString &caption, const char *name, const QString &toolTip = QString()) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(toolTip);
        // The caret of the template box must survive the click.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_tab = makeButton(FormatEditing::quickInsertTab(), "Command14", QStringLiteral("Insert a tab"));
    m_keywords = makeButton(QStringLiteral("Ky"), "ky_button", QStringLiteral("Insert the keywords"));
    m_abstract = makeButton(QStringLiteral("Ab"), "ab_button", QStringLiteral("Insert the abstract"));
    m_create = makeButton(OutputMessages::createFormatButton, "Command15");
    // makeButton() takes focus away from its buttons; this one and OK insert nothing, so they get
    // normal keyboard and click focus back.
    m_create->setFocusPolicy(Qt::StrongFocus);
    m_ok = makeButton(QStringLiteral("OK"), "Command13");
    m_ok->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_tokens, 0, 0, 4, 1);
    layout->addWidget(m_tab, 0, 1);
    layout->addWidget(m_keywords, 1, 1);
    layout->addWidget(m_abstract, 2, 1);
    layout->addWidget(m_template, 0, 2, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_create);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    layout->addLayout(buttons, 4, 0, 1, 3);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(2, 3);
    layout->setRowStretch(3, 1);

    // Parented to the main window, which the dialog disables while it asks, and so deleted with
    // that window, not with this panel.
    m_dialog = new NewFormatDialog(mainWindow);

    // Filled before the two connections below exist, so the first text is not reported back to the
    // library as an edit.
    m_template->setTemplateText(m_formats.activeTemplate());
    connect(&m_formats, &FormatLibrary::activeTemplateChanged, m_template, &TemplateTextBox::setTemplateText);
    connect(m_template, &TemplateTextBox::templateEdited, &m_formats, &FormatLibrary::setActiveTemplate);
    connect(m_template, &TemplateTextBox::keyReleasedInBox, this, &FormatEditorPanel::keyReleased);
    connect(m_tokens, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { insertToken(item->text()); });
    connect(m_tab, &QPushButton::clicked, this, [this] { insertQuickToken(FormatEditing::quickInsertTab()); });
    connect(m_keywords, &QPushButton::clicked, this,
            [this] { insertQuickToken(FormatEditing::quickInsertKeywords()); });
    connect(m_abstract, &QPushButton::clicked, this,
            [this] { insertQuickToken(FormatEditing::quickInsertAbstract()); });
    connect(m_create, &QPushButton::clicked, m_dialog, &NewFormatDialog::ask);
    // The dialog emits the name after it has enabled the main window again, so a message from
    // createFormat() meets a usable window.
    connect(m_dialog, &NewFormatDialog::nameChosen, this,
            [this](const QString &name) { m_formats.createFormat(name, m_port); });
    connect(m_ok, &QPushButton::clicked, this, &QWidget::hide);
}

void FormatEditorPanel::showEditor()
{
    show();
    raise();
}

void FormatEditorPanel::applyEdit(const QString &text, int caret)
{
    // The box follows the library's active template; with no format selected it is stored nowhere.
    m_formats.setActiveTemplate(text);
    // The caret counts in the new text, so it is set after the library has received that text.
    // Focus is set here because a click on a token can leave it in the list.
    m_template->setFocus();
    m_template->setCaret(caret);
}

void FormatEditorPanel::insertToken(const QString &token)
{
    const TemplateEdit edit = FormatEditing::insertToken(m_template->templateText(), m_template->caret(), token);
    // A refused insertion leaves text, caret and library as they were; the user gets the reason
    // instead.
    if (edit.refused) {
        m_port.message(edit.message, programTitle, Buttons::Ok);
        return;
    }
    applyEdit(edit.text, edit.caret);
}

void FormatEditorPanel::insertQuickToken(const QString &token)
{
    const TemplateEdit edit = FormatEditing::insertQuickToken(m_template->templateText(), m_template->caret(), token);
    applyEdit(edit.text, edit.caret);
}

void FormatEditorPanel::keyReleased(int key, Qt::KeyboardModifiers modifiers)
{
    const QString text = m_template->templateText();
    const TemplateEdit edit = FormatEditing::keyReleased(text, m_template->caret(), key, modifiers);
    // Applied only when the text differs, so a key that calls for no correction leaves caret and
    // selection alone.
    if (edit.text != text)
        applyEdit(edit.text, edit.caret);
}

} // namespace zitavo
