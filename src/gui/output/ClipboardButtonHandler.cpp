/*
 * Acts on the press of a button rather than on its click, by filtering the button's events; the
 * modifiers held at that moment choose between copying and adding.
 */
#include "gui/output/ClipboardButtonHandler.h"

#include "output/CitationOutput.h"
#include "output/ModifierClicks.h"

#include <QAbstractButton>
#include <QMouseEvent>

namespace zitavo {

ClipboardButtonHandler::ClipboardButtonHandler(QAbstractButton *button, CitationOutput &citations)
    : QObject(button), m_citations(citations)
{
    button->installEventFilter(this);
}

void ClipboardButtonHandler::attach(QAbstractButton *button, CitationOutput &citations)
{
    // The button is the parent and deletes the handler with itself.
    new ClipboardButtonHandler(button, citations);
}

bool ClipboardButtonHandler::eventFilter(QObject *watched, QEvent *event)
{
    // The second press of a double click arrives as MouseButtonDblClick and does not act again.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (ModifierClicks::clipboardButton(mouse->modifiers()) == ModifierClicks::ClipboardAction::Add)
            m_citations.addCitationToClipboard();
        else
            m_citations.copyCitationToClipboard();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zitavo
