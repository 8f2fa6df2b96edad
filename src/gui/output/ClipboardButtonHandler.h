#pragma once

#include <QObject>

class QAbstractButton;

namespace zitavo {

class CitationOutput;

// Makes a `clipboard_button` copy the current record's citation when any mouse button is
// pressed on it, or add it to the clipboard while Shift, Ctrl or Alt is held.
class ClipboardButtonHandler : public QObject {
    Q_OBJECT
public:
    static void attach(QAbstractButton *button, CitationOutput &citations);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClipboardButtonHandler(QAbstractButton *button, CitationOutput &citations);
    CitationOutput &m_citations;
};

} // namespace zitavo
