#include "ClipboardButtonHandler.h"

#include "output/CitationOutput.h"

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
    new ClipboardButtonHandler(button, citations);
}

bool ClipboardButtonHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            m_citations.addCitationToClipboard();
        else
            m_citations.copyCitationToClipboard();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zitavo
