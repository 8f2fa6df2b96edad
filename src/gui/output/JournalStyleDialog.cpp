/*
 * Lets the user search the installed journal styles and pick one, or go back to the citation
 * formats. The chooser is the list's model and holds the search and the chosen style; the dialog
 * keeps no copy and updates the selection and the count label after each search. showChooser() is
 * the way in, since it loads the styles and resets the search before the window appears. Choosing
 * a style or the formats ends in accept(), Cancel in reject().
 */
#include "gui/output/JournalStyleDialog.h"

#include "gui/output/StyleListDelegate.h"

#include "base/UserPort.h"
#include "output/JournalStyleChooser.h"
#include "output/OutputMessages.h"
#include "styles/CslStyleCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace zitavo {

JournalStyleDialog::JournalStyleDialog(JournalStyleChooser &chooser, FeedbackPort &feedback, QWidget *parent)
    : QDialog(parent), m_chooser(chooser), m_feedback(feedback)
{
    setObjectName(QStringLiteral("JournalStyleDialog"));
    setWindowTitle(OutputMessages::journalStyleTitle);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("style_search"));
    m_search->setPlaceholderText(OutputMessages::journalStyleSearch);
    m_search->setClearButtonEnabled(true);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("style_list"));
    m_list->setModel(&m_chooser);
    // The section headings make two rows taller; the delegate knows every height without
    // measuring a title, so ten thousand rows still lay out at once.
    m_list->setItemDelegate(new StyleListDelegate(m_list));
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("style_count"));
    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("style_folder"));
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folder->setWordWrap(true);
    m_choose = new QPushButton(OutputMessages::journalStyleChoose, this);
    m_choose->setObjectName(QStringLiteral("style_choose"));
    m_choose->setDefault(true);
    m_formats = new QPushButton(OutputMessages::journalStyleFormats, this);
    m_formats->setObjectName(QStringLiteral("style_formats"));
    m_cancel = new QPushButton(OutputMessages::cancelButton, this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_formats);
    buttons->addStretch();
    buttons->addWidget(m_choose);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_folder);
    layout->addLayout(buttons);
    resize(560, 480);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_chooser.setSearch(text);
        // The search has changed the rows, so the first hit is selected: typing and then Enter
        // picks it through the default button.
        selectRow(0);
        showCount();
    });
    // Up and down in the search box walk the list, so typing and choosing need no mouse.
    m_search->installEventFilter(this);
    connect(m_list, &QListView::activated, this, &JournalStyleDialog::chooseSelected);
    connect(m_choose, &QPushButton::clicked, this, &JournalStyleDialog::chooseSelected);
    connect(m_formats, &QPushButton::clicked, this, [this] {
        m_chooser.useCitationFormats();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void JournalStyleDialog::showChooser()
{
    m_feedback.setBusy(true);
    m_chooser.ensureLoaded();
    m_chooser.refreshUserStyles();
    m_feedback.setBusy(false);
    // clear() signals a change only if the box held text, so the next line resets the chooser's
    // search in either case. The chosen style is looked up after that, in the unfiltered list.
    m_search->clear();
    m_chooser.setSearch(QString());
    const int row = m_chooser.rowOf(m_chooser.chosen());
    selectRow(row < 0 ? 0 : row);
    showCount();
    m_folder->setText(
        OutputMessages::journalStyleUserFolder.arg(QDir::toNativeSeparators(CslStyleCatalog::userFolder())));
    // Going back to the citation formats makes sense only while a journal style is in force.
    m_formats->setEnabled(!m_chooser.chosen().isEmpty());
    show();
    raise();
    activateWindow();
    m_search->setFocus();
}

void JournalStyleDialog::selectRow(int row)
{
    // Row 0 of an empty list ends up here too: a search without hits clears the selection.
    if (row < 0 || row >= m_chooser.rowCount()) {
        m_list->clearSelection();
        return;
    }
    const QModelIndex index = m_chooser.index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void JournalStyleDialog::showCount()
{
    // Two different cases of an empty list: with no styles installed the label says so, while a
    // search without hits over 50 styles gives the counts 0 and 50. Without rows the button below
    // is disabled.
    if (m_chooser.styleCount() == 0)
        m_count->setText(OutputMessages::journalStyleNone);
    else
        m_count->setText(OutputMessages::journalStyleCount.arg(m_chooser.rowCount()).arg(m_chooser.styleCount()));
    m_choose->setEnabled(m_chooser.rowCount() > 0);
}

void JournalStyleDialog::chooseSelected()
{
    const QModelIndex index = m_list->currentIndex();
    if (!index.isValid())
        return;
    // Read before accept() and choose(), while the row still refers to the list as shown. The
    // dialog is already hidden when the choice takes effect.
    const QString id = m_chooser.idAt(index.row());
    accept();
    m_chooser.choose(id);
}

bool JournalStyleDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            // The list handles the key although focus stays in the search box; returning true
            // keeps the box from handling it as well.
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zitavo
