#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;

namespace zitavo {

// Gives every menu and menu entry an Alt+letter mnemonic, no two alike in one menu. The menu
// bar's titles get theirs at once; the entries of a menu get theirs when it opens, so that
// entries added later (by any subsystem) get one too.
class MenuMnemonics {
public:
    static void install(QMenuBar *bar);
    static void assign(QMenu *menu);

    // The captions with an "&" before the chosen letter: a caption that already has one keeps
    // it; otherwise the first free letter that starts a word, else any free letter or digit.
    static QStringList choose(const QStringList &captions);
};

} // namespace zitavo
