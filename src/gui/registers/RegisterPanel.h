#pragma once

#include "registers/RegisterDrag.h"
#include "registers/ResultLists.h"

#include <QHash>
#include <QObject>
#include <array>
#include <functional>

class QAbstractItemModel;
class QFrame;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace zitavo {

class CitationOutput;
class ClickLabel;
class PrintPanelState;
class RecordForm;
class RecordStore;
class RegisterListView;
class Registers;
class UserPort;

// The contents of the register panel `register_panel`: the five tabs `Panel3D3`, the lists
// under them (`key_register`, `source_register`, `hit_register`, `found_register`, `out_text`)
// and the panel's buttons. Shows the registers' and result lists' state, forwards the user's
// clicks, keys, drags and drops to them, and makes other widgets drop targets of the lists.
class RegisterPanel : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Registers &registers;
        ResultLists &lists;
        RecordStore &store;
        CitationOutput &citations;
        PrintPanelState &print;
        UserPort &port;
        // The search's found list (PNum as item data under Qt::UserRole).
        QAbstractItemModel *foundModel = nullptr;
    };

    RegisterPanel(QFrame *panel, const Parts &parts);

    // A click on a tab: the tab drawn active with its list and buttons shown.
    void showRegisterTab(int index);

    ClickLabel *tab(int index) const;
    RegisterListView *list(DragList list) const;
    QPlainTextEdit *outText() const { return m_outText; }
    QToolButton *button(const QString &objectName) const { return m_buttons.value(objectName); }

    // Drops of the lists on the record form's keywords and source boxes.
    void installFieldDrops(RecordForm &form, QWidget *keywordsBox, QWidget *sourceBox);
    // A drop of a list on a text box of another window: the box's text becomes the drag text.
    void installTextDrop(QWidget *box, std::function<void(const QString &dragText)> setText);
    // A drop of a list on a `clipboard_button` (copyListToClipboard).
    void installClipboardDrop(QWidget *button);

    // The drop code of the targets inside the panel, as a drop event runs it.
    void dropOnTarget(ResultLists::DropTarget target, DragList source);

private:
    void buildTabs(QFrame *panel);
    void buildLists(QFrame *panel);
    void buildButtons(QFrame *panel);
    RegisterListView *makeList(QFrame *panel, DragList kind, QAbstractItemModel *model);
    QToolButton *makeButton(QFrame *panel, const char *name, const QString &text, const QString &toolTip,
                            const QString &iconName);
    void applyTab(int index);
    void drawTab(int index, bool active);
    void placeTabs();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void placeButtons();
    void onEntryPressed(DragList kind, int row, Qt::KeyboardModifiers modifiers);
    void onEntryChosen(DragList kind, int row);
    void onDeleteReleased(DragList kind, int row);
    void startDrag(DragList kind);
    void showOutText(const QString &text);
    void appendOutText(const QString &text);
    void outTextEdited();
    int twips(int t) const;

    Parts m_parts;
    QFrame *m_panel;
    std::array<ClickLabel *, 5> m_tabs{};
    QHash<int, RegisterListView *> m_lists; // by DragList
    QPlainTextEdit *m_outText = nullptr;
    QHash<QString, QToolButton *> m_buttons;
    bool m_updatingOut = false;
    bool m_outStale = false;
};

} // namespace zitavo
