/*
 * Hands the typed text to the record editor on a button click or on Return, then hides the dialog.
 * The text goes over as a string; nothing here parses it.
 */
#include "gui/library/GotoDialog.h"

#include "library/RecordEditor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zitavo {

GotoDialog::GotoDialog(RecordEditor &editor, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_editor(editor)
{
    setObjectName(QStringLiteral("goto_form"));
    setWindowTitle(QStringLiteral("Goto..."));
    setModal(false);
    m_text = new QLineEdit(QStringLiteral("1"), this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_go = new QPushButton(QStringLiteral("Go!"), this);
    m_go->setObjectName(QStringLiteral("Command1"));
    // As an auto-default button it would also be clicked by Return in the box, and go() would run
    // twice.
    m_go->setAutoDefault(false);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_go);
    connect(m_go, &QPushButton::clicked, this, &GotoDialog::go);
    connect(m_text, &QLineEdit::returnPressed, this, &GotoDialog::go);
}

void GotoDialog::go()
{
    m_editor.gotoRecord(m_text->text());
    hide();
}

void GotoDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is reused, so without this the focus could still be on the button.
    m_text->setFocus();
}

} // namespace zitavo
