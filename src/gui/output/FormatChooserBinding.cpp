/*
 * Keeps a combo box and the format library in step. Library signals refill the list or move the
 * selection, and a user's choice goes back as an index, which works because fill() adds the rows
 * in the order of the library's entries. While the box is being changed from here, m_updating
 * stops the activated slot from passing anything back.
 */
#include "gui/output/FormatChooserBinding.h"

#include "output/FormatLibrary.h"

#include <QComboBox>
#include <QKeyEvent>

namespace zitavo {

FormatChooserBinding::FormatChooserBinding(QComboBox *chooser, FormatLibrary &formats, MessagePort &port)
    : QObject(chooser), m_chooser(chooser), m_formats(formats), m_port(port)
{
    m_chooser->setEditable(false);
    m_chooser->setInsertPolicy(QComboBox::NoInsert);
    m_chooser->installEventFilter(this);
    fill();
    connect(&m_formats, &FormatLibrary::entriesChanged, this, &FormatChooserBinding::fill);
    connect(&m_formats, &FormatLibrary::currentIndexChanged, this, &FormatChooserBinding::showCurrent);
    // Every choice of the user selects, also the selected format again (which reloads its template).
    connect(m_chooser, &QComboBox::activated, this, [this](int index) {
        if (!m_updating)
            m_formats.setCurrentIndex(index);
    });
}

void FormatChooserBinding::fill()
{
    m_updating = true;
    m_chooser->clear();
    for (const FormatEntry &entry : m_formats.entries())
        m_chooser->addItem(entry.name, entry.slot);
    // Set after the rows are in, since a combo box makes the first item added to an empty list
    // current by itself.
    m_chooser->setCurrentIndex(m_formats.currentIndex());
    m_updating = false;
}

void FormatChooserBinding::showCurrent(int index)
{
    m_updating = true;
    m_chooser->setCurrentIndex(index);
    m_updating = false;
}

bool FormatChooserBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chooser && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        m_formats.deleteSelectedFormat(m_port);
        // Consumed here, so the combo box does not handle the key as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zitavo
