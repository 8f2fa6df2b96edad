#pragma once

#include <QObject>

namespace zitavo {

// Watches the keys of the whole program so that they do what their names say:
// - a key with Alt (or Ctrl and Alt) never types its letter into a text box (it is a mnemonic
//   or a shortcut, or nothing);
// - Page Up and Page Down stay with multi-line boxes and lists, which scroll; elsewhere they are
//   the window's shortcuts (previous and next record), as are Ctrl+Home and Ctrl+End in
//   single-line boxes.
class KeyGuard : public QObject {
    Q_OBJECT
public:
    explicit KeyGuard(QObject *parent = nullptr);
    ~KeyGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace zitavo
