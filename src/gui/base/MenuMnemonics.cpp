/*
 * Picks mnemonic letters for a set of captions and writes them back into the actions. The menu bar
 * is marked at once, and each of its menus is hooked to be marked when it opens; an opening menu
 * hooks its own submenus in turn, so the hooks spread down one level at a time.
 */
#include "gui/base/MenuMnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace zitavo {

namespace {

// The letter after a single "&", or a null character.
QChar existingMnemonic(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        // A doubled "&" is a literal ampersand, so both characters are skipped: "A && &B" gives b.
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return QChar();
}

void assignActions(const QList<QAction *> &actions)
{
    QList<QAction *> entries;
    QStringList captions;
    for (QAction *a : actions) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        entries.append(a);
        captions.append(a->text());
    }
    const QStringList chosen = MenuMnemonics::choose(captions);
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries.at(i)->text() != chosen.at(i))
            entries.at(i)->setText(chosen.at(i));
}

} // namespace

QStringList MenuMnemonics::choose(const QStringList &captions)
{
    // Existing marks are collected from all captions first, so that an early caption cannot take a
    // letter a later one already holds.
    QSet<QChar> used;
    for (const QString &caption : captions)
        if (const QChar c = existingMnemonic(caption); !c.isNull())
            used.insert(c);
    QStringList out;
    for (const QString &caption : captions) {
        if (!existingMnemonic(caption).isNull()) {
            out.append(caption);
            continue;
        }
        // "Save", "Save As", "Search" become "&Save", "Save &As", "S&earch": the last finds its
        // only word start taken and falls to the second pass. With no free letter the caption
        // stays unmarked.
        qsizetype at = -1;
        // Word starts first, then any letter or digit.
        for (int pass = 0; pass < 2 && at < 0; ++pass)
            for (qsizetype i = 0; i < caption.size(); ++i) {
                const QChar c = caption.at(i);
                const bool wordStart = i == 0 || !caption.at(i - 1).isLetterOrNumber();
                if (c.isLetterOrNumber() && (pass == 1 || wordStart) && !used.contains(c.toLower())) {
                    at = i;
                    break;
                }
            }
        QString marked = caption;
        if (at >= 0) {
            used.insert(caption.at(at).toLower());
            marked.insert(at, u'&');
        }
        out.append(marked);
    }
    return out;
}

void MenuMnemonics::assign(QMenu *menu)
{
    assignActions(menu->actions());
    for (QAction *a : menu->actions())
        if (QMenu *sub = a->menu()) {
            // assign runs at each opening; without this flag every run would add one more
            // connection.
            if (!sub->property("zitavoMnemonics").toBool()) {
                sub->setProperty("zitavoMnemonics", true);
                QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] { assign(sub); });
            }
        }
}

void MenuMnemonics::install(QMenuBar *bar)
{
    assignActions(bar->actions());
    for (QAction *a : bar->actions())
        if (QMenu *menu = a->menu()) {
            menu->setProperty("zitavoMnemonics", true);
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { assign(menu); });
        }
}

} // namespace zitavo
