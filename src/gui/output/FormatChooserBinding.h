#pragma once

#include <QObject>

class QComboBox;

namespace zitavo {

class FormatLibrary;
class MessagePort;

// Binds the format chooser `Combo2` to the format library: one entry per format in the
// library's sorted order, the slot as item data, the selection both ways, and the Delete key
// asking whether to delete the selected format.
class FormatChooserBinding : public QObject {
    Q_OBJECT
public:
    FormatChooserBinding(QComboBox *chooser, FormatLibrary &formats, MessagePort &port);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void showCurrent(int index);

    QComboBox *m_chooser;
    FormatLibrary &m_formats;
    MessagePort &m_port;
    bool m_updating = false;
};

} // namespace zitavo
