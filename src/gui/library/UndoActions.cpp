#include "gui/library/UndoActions.h"

#include "library/LibraryMessages.h"
#include "library/RecordEditor.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QMenu>

namespace zitavo {

void UndoActions::install(MainWindow &window)
{
    QMenu *edit = window.menu(WindowElement::EditMenu);
    if (!edit)
        return;
    RecordEditor &editor = window.program().editor();
    QAction *first = edit->actions().value(0);
    auto *undo = new QAction(LibraryMessages::undo, edit);
    undo->setObjectName(QStringLiteral("MnuUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto *redo = new QAction(LibraryMessages::redo, edit);
    redo->setObjectName(QStringLiteral("MnuRedo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->insertAction(first, undo);
    edit->insertAction(first, redo);
    edit->insertSeparator(first);
    // The shortcuts work while the menu is closed: the window holds the actions too.
    static_cast<QWidget &>(window).addAction(undo);
    static_cast<QWidget &>(window).addAction(redo);
    // The captions name the step when the menu opens; the actions stay enabled so that their
    // keys always reach a fresh check (with nothing to take back they do nothing).
    auto update = [undo, redo, &editor] {
        undo->setText(editor.undoText());
        redo->setText(editor.redoText());
    };
    QObject::connect(edit, &QMenu::aboutToShow, undo, update);
    QObject::connect(undo, &QAction::triggered, &editor, [&editor, update] {
        if (editor.canUndo())
            editor.undo();
        update();
    });
    QObject::connect(redo, &QAction::triggered, &editor, [&editor, update] {
        if (editor.canRedo())
            editor.redo();
        update();
    });
}

} // namespace zitavo
