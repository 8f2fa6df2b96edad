#include "gui/output/NewFormatDialog.h"

#include "output/OutputMessages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zitavo {

NewFormatDialog::NewFormatDialog(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(OutputMessages::newFormatTitle);
    setModal(false);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const QString name = m_name->text();
        finish();
        emit nameChosen(name);
    });
    connect(m_cancel, &QPushButton::clicked, this, &NewFormatDialog::finish);
}

void NewFormatDialog::ask()
{
    m_name->setText(OutputMessages::newFormatDefaultName);
    m_name->selectAll();
    m_mainWindow->setEnabled(false);
    // A disabled parent disables its child windows too; this one must stay usable.
    setEnabled(true);
    show();
    raise();
    activateWindow();
    m_name->setFocus();
}

void NewFormatDialog::finish()
{
    hide();
    m_mainWindow->setEnabled(true);
    m_mainWindow->activateWindow();
    m_mainWindow->setFocus();
}

void NewFormatDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape would only hide the dialog and leave the main window disabled.
    if (event->key() == Qt::Key_Escape) {
        finish();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NewFormatDialog::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager all the same: as Cancel, so the main window comes back.
    finish();
    event->accept();
}

} // namespace zitavo
