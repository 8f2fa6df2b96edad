/*
 * Builds the search window and ties its widgets in both directions to the window state that the
 * search controller holds, so text, field selection, options and mode live in that state and the
 * widgets mirror it. The constructor makes the widgets, lays them out and then binds them, in this
 * order because each step uses the pointers set before. What the user types or ticks goes to the
 * state through Qt signals, and changes made elsewhere come back through the state's own signals.
 * Buttons and the Enter key call the controller or its replacer. The ask-before-saving box is the
 * exception: it is bound to the record editor.
 */
#include "gui/search/SearchForm.h"

#include "gui/base/ScreenDpi.h"
#include "base/Twips.h"
#include "library/RecordEditor.h"
#include "search/SearchController.h"
#include "search/SearchMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>

namespace zitavo {

namespace {
// All five are twips and pass through twips() before use: at 96 dpi the 1176 of the height are
// about 78 pixels and the 9800 of the start width about 653.
constexpr int kHeight = 1176;
constexpr int kMinimumWidth = 3500;
constexpr int kStartWidth = 9800;
constexpr int kRightGap = 100;
constexpr int kFieldListWidth = 1200;
} // namespace

SearchForm::SearchForm(SearchController &search, RecordEditor &editor, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), m_search(search), m_editor(editor)
{
    setObjectName(QStringLiteral("Search_Form"));
    m_searchText = makeTextBox("Combo1");
    m_replaceText = makeTextBox("Combo2");
    m_fieldList = new QListWidget(this);
    m_fieldList->setObjectName(QStringLiteral("List3"));
    m_fieldList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_fieldList->addItems(SearchMessages::fieldListItems);
    m_inclusive = new QCheckBox(SearchMessages::inclusiveSearchCheck, this);
    m_inclusive->setObjectName(QStringLiteral("SSCheck1"));
    m_askBeforeSave = new QCheckBox(SearchMessages::askBeforeSavingCheck, this);
    m_askBeforeSave->setObjectName(QStringLiteral("Check3D2"));
    // The box is a child of the window but in no layout. Without this call it would appear at the
    // window's top left corner as soon as the window is shown.
    m_askBeforeSave->hide();
    m_caseSensitive = new QCheckBox(SearchMessages::caseSensitiveCheck, this);
    m_caseSensitive->setObjectName(QStringLiteral("Check3D3"));
    m_go = makeButton("Go_Button", SearchMessages::searchNowButton);
    m_filter = makeButton("Filter_Button", QString());
    m_replaceMode = makeButton("Command1", SearchMessages::replaceModeButton);
    m_searchMode = makeButton("Command2", SearchMessages::searchModeButton);
    m_replaceNow = makeButton("Replace_Button", SearchMessages::replaceNowButton);
    m_replaceAll = makeButton("Replace_All", SearchMessages::replaceAllButton);
    m_cancel = makeButton("Cancel_Button", QStringLiteral("Cancel"));
    buildLayout();
    bindState();

    // High enough for all nine fields of the field list.
    const int listHeight = m_fieldList->sizeHintForRow(0) * m_fieldList->count() + 2 * m_fieldList->frameWidth();
    // With nine rows of 17 pixels and a frame of 1 the list needs 9 * 17 + 2 = 155 pixels, more
    // than the 78 of kHeight at 96 dpi, so the list then decides the window's height. The two gaps
    // added below are the top and bottom margins set in buildLayout.
    m_fieldList->setMinimumHeight(listHeight);
    setFixedHeight(std::max(twips(kHeight), listHeight + 2 * twips(30)));
    setMinimumWidth(twips(kMinimumWidth));
    // Only the width counts here: the fixed height set above overrides the height given.
    resize(twips(kStartWidth), twips(kHeight));
}

int SearchForm::twips(int t) const
{
    return twipsToPixels(t, screenDpi(*this));
}

QPushButton *SearchForm::makeButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    // Buttons give way when the window is narrowed to its least width.
    button->setMinimumWidth(1);
    return button;
}

// Makes an editable box whose list grows only through the history signals bound in bindState,
// since NoInsert keeps Enter from adding the typed text. The event filters go in last because
// eventFilter compares against m_searchText and m_replaceText, which receive the new box only
// after this method returns.
QComboBox *SearchForm::makeTextBox(const char *name)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setDuplicatesEnabled(true);
    // Leaving the box matches its text against the history; a match that ignored case would
    // swap "v_" for an earlier "V_", and a case-sensitive replace would write the wrong text.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->setMinimumWidth(1);
    // Enter and drops are handled here (see eventFilter). The box itself has the focus and
    // hands keys to its line edit without passing them through the line edit's filters.
    box->lineEdit()->installEventFilter(this);
    box->installEventFilter(this);
    return box;
}

void SearchForm::buildLayout()
{
    auto *grid = new QGridLayout(this);
    const int gap = twips(30);
    grid->setContentsMargins(gap, gap, twips(kRightGap), gap);
    grid->setSpacing(gap);
    // The field list keeps its width and spans all three rows; the column stretch set at the end
    // gives any extra width to the text boxes and buttons beside it.
    m_fieldList->setFixedWidth(twips(kFieldListWidth));
    grid->addWidget(m_fieldList, 0, 0, 3, 1);
    grid->addWidget(m_searchText, 0, 1);
    // The filter button and the replacement text share a row: one of them is shown per mode.
    grid->addWidget(m_filter, 1, 1);
    grid->addWidget(m_replaceText, 1, 1);
    auto *row = new QHBoxLayout;
    row->setSpacing(gap);
    for (QWidget *w : {static_cast<QWidget *>(m_inclusive), static_cast<QWidget *>(m_caseSensitive),
                       static_cast<QWidget *>(m_go), static_cast<QWidget *>(m_replaceNow),
                       static_cast<QWidget *>(m_replaceAll), static_cast<QWidget *>(m_replaceMode),
                       static_cast<QWidget *>(m_searchMode), static_cast<QWidget *>(m_cancel)}) {
        // An explicit minimum replaces the minimum size hint in the layout. With the hints in
        // force, the captions side by side could need more than the window's least width.
        w->setMinimumWidth(1);
        row->addWidget(w);
    }
    row->addStretch();
    grid->addLayout(row, 2, 1);
    grid->setColumnStretch(1, 1);
}

// Gives each widget the state's present value first and connects it afterwards, so that filling
// the widgets does not write half-set values back into the state.
void SearchForm::bindState()
{
    SearchWindowState &state = m_search.window();
    setWindowTitle(state.caption());
    connect(&state, &SearchWindowState::captionChanged, this, &QWidget::setWindowTitle);

    // The history goes in before the text: the first item added to an empty combo box becomes its
    // current one and fills the edit field, which would replace a text set earlier.
    m_searchText->addItems(state.searchHistory());
    m_searchText->setEditText(state.searchText());
    m_replaceText->addItems(state.replaceHistory());
    m_replaceText->setEditText(state.replaceText());
    connect(m_searchText, &QComboBox::editTextChanged, &state, &SearchWindowState::setSearchText);
    connect(m_replaceText, &QComboBox::editTextChanged, &state, &SearchWindowState::setReplaceText);
    // The comparison ends the circle of edit, state and edit again. It also protects the cursor,
    // which setEditText would move to the end while the user types in the middle of the text.
    auto showText = [](QComboBox *box) {
        return [box](const QString &text) {
            if (box->currentText() != text)
                box->setEditText(text);
        };
    };
    connect(&state, &SearchWindowState::searchTextChanged, this, showText(m_searchText));
    connect(&state, &SearchWindowState::replaceTextChanged, this, showText(m_replaceText));
    auto appendHistory = [](QComboBox *box) {
        return [box](const QString &text) {
            // Adding an entry must not change what the user typed.
            const QString typed = box->currentText();
            // In a box with an empty list this makes the new entry current and shows it in the
            // edit field, so the typed text is put back right after.
            box->addItem(text);
            box->setEditText(typed);
        };
    };
    connect(&state, &SearchWindowState::searchHistoryAppended, this, appendHistory(m_searchText));
    connect(&state, &SearchWindowState::replaceHistoryAppended, this, appendHistory(m_replaceText));

    showFieldSelection();
    connect(m_fieldList, &QListWidget::itemSelectionChanged, this, &SearchForm::takeFieldSelection);
    connect(&state, &SearchWindowState::selectedFieldsChanged, this, &SearchForm::showFieldSelection);

    // The check boxes need no guard against circles, because toggled is sent only when the checked
    // state really changes.
    m_inclusive->setChecked(state.inclusive());
    connect(m_inclusive, &QCheckBox::toggled, &state, &SearchWindowState::setInclusive);
    connect(&state, &SearchWindowState::inclusiveChanged, m_inclusive, &QCheckBox::setChecked);
    m_caseSensitive->setChecked(state.caseSensitive());
    connect(m_caseSensitive, &QCheckBox::toggled, &state, &SearchWindowState::setCaseSensitive);
    connect(&state, &SearchWindowState::caseSensitiveChanged, m_caseSensitive, &QCheckBox::setChecked);
    m_askBeforeSave->setChecked(m_editor.askBeforeSaving());
    connect(m_askBeforeSave, &QCheckBox::toggled, &m_editor, &RecordEditor::setAskBeforeSaving);
    connect(&m_editor, &RecordEditor::askBeforeSavingChanged, m_askBeforeSave, &QCheckBox::setChecked);

    // The caption holds the user's search text: an "&" in it is shown, not taken as a mnemonic.
    auto showFilterCaption = [this](const QString &caption) {
        m_filter->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
    };
    showFilterCaption(state.filterCaption());
    connect(&state, &SearchWindowState::filterCaptionChanged, this, showFilterCaption);
    applyMode();
    connect(&state, &SearchWindowState::modeChanged, this, &SearchForm::applyMode);

    connect(m_go, &QPushButton::clicked, &m_search, &SearchController::runSearch);
    connect(m_filter, &QPushButton::clicked, &m_search, &SearchController::toggleFilter);
    connect(m_replaceMode, &QPushButton::clicked, &m_search, &SearchController::showReplaceMode);
    connect(m_searchMode, &QPushButton::clicked, &m_search, &SearchController::switchToSearchMode);
    // The replacer is asked for at each click instead of being bound once, so no pointer to it is
    // kept here.
    connect(m_replaceNow, &QPushButton::clicked, this, [this] { m_search.replacer().runReplace(); });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] { m_search.replacer().replaceAll(); });
    // Hiding keeps the widgets with their text, selection and position for the next showOnTop.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(&m_search, &SearchController::windowShowRequested, this, &SearchForm::showOnTop);
}

// Shows the widgets of one mode and hides those of the other. A hidden widget takes no room in a
// layout, which is what lets the filter button and the replacement box share a grid cell. The
// inclusive box, the search text, the field list and Cancel are left alone and stay in both modes.
void SearchForm::applyMode()
{
    const bool replace = m_search.window().mode() == SearchWindowState::Mode::Replace;
    for (QWidget *w :
         {static_cast<QWidget *>(m_go), static_cast<QWidget *>(m_filter), static_cast<QWidget *>(m_replaceMode)})
        w->setVisible(!replace);
    for (QWidget *w : {static_cast<QWidget *>(m_replaceNow), static_cast<QWidget *>(m_replaceAll),
                       static_cast<QWidget *>(m_replaceText), static_cast<QWidget *>(m_caseSensitive),
                       static_cast<QWidget *>(m_searchMode)})
        w->setVisible(replace);
}

void SearchForm::showFieldSelection()
{
    // Each setSelected below can send itemSelectionChanged. Without the flag, takeFieldSelection
    // would store the half-updated list: with two fields to select, the state would be set to the
    // first alone before the loop reached the second.
    m_syncingFields = true;
    const SearchWindowState &state = m_search.window();
    for (int i = 0; i < m_fieldList->count(); ++i) {
        QListWidgetItem *item = m_fieldList->item(i);
        // Fields are matched by the text of their list entry, so the state must use the same
        // strings as the list.
        item->setSelected(state.isFieldSelected(item->text()));
    }
    m_syncingFields = false;
}

void SearchForm::takeFieldSelection()
{
    if (m_syncingFields)
        return;
    // The fields are gathered in list order, whatever order they were clicked in; with nothing
    // selected the state receives an empty list.
    QStringList selected;
    for (int i = 0; i < m_fieldList->count(); ++i)
        if (m_fieldList->item(i)->isSelected())
            selected.append(m_fieldList->item(i)->text());
    m_search.window().setSelectedFields(selected);
}

// Tries the places to the right, left, below and above the main window and takes the first where
// the whole window fits on the main window's screen. Without a main window or a screen it leaves
// the position as it is.
void SearchForm::placeBesideMainWindow()
{
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *s = main ? main->screen() : screen();
    if (!main || !s)
        return;
    const QRect area = s->availableGeometry();
    const QRect beside = main->frameGeometry();
    // Frame sizes are unknown before the first show; the window manager's frame is small.
    const QSize size = frameGeometry().size().expandedTo(this->size());
    // QRect::right() and bottom() name the last pixel inside the rectangle, hence the + 1 to start
    // just past it. On the left and top sides subtracting the size is enough.
    const QPoint candidates[] = {
        {beside.right() + 1, beside.top()},
        {beside.left() - size.width(), beside.top()},
        {beside.left(), beside.bottom() + 1},
        {beside.left(), beside.top() - size.height()},
    };
    // The fallback when no candidate fits is the screen's lower right corner. With the last column
    // at 1919 and a width of 650, x is 1919 - 650 + 1 = 1270, and the window's last column is 1919
    // again.
    QPoint at(area.right() - size.width() + 1, area.bottom() - size.height() + 1);
    for (const QPoint &c : candidates)
        if (area.contains(QRect(c, size))) {
            at = c;
            break;
        }
    // std::clamp requires a lower bound not above the upper one. The inner max ensures this for a
    // window larger than the screen, which then starts at the left or top edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
    move(at);
}

void SearchForm::showOnTop()
{
    // The first time beside the main window, where it covers neither its toolbar nor its
    // register buttons; afterwards where the user left it.
    if (!m_placed) {
        placeBesideMainWindow();
        m_placed = true;
    }
    // A plain show() would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    else
        show();
    // A window that is already visible may lie behind others or lack the keyboard focus, so both
    // calls follow in either case.
    raise();
    activateWindow();
}

void SearchForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout keeps Combo1, Filter_Button and Combo2 100 twips short of the right edge.
    if (!isMinimized() && isVisible())
        raise();
}

bool SearchForm::eventFilter(QObject *watched, QEvent *event)
{
    // Events may arrive at the combo box or at its inner line edit; both lead to the same box
    // here, and the cases below work on that box.
    QComboBox *box = watched == m_searchText->lineEdit() || watched == m_searchText     ? m_searchText
                     : watched == m_replaceText->lineEdit() || watched == m_replaceText ? m_replaceText
                                                                                        : nullptr;
    if (!box)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Taken here, once, wherever it arrives first (Return and the keypad's Enter).
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The key is consumed, so the combo box does not act on it as well. Other keys return
        // false above and are typed as usual.
        m_search.enterPressed();
        return true;
    }
    // A text dropped on Combo1 or Combo2 becomes the box's whole text.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both cases, since QDragEnterEvent derives from QDragMoveEvent. Data
        // without text is left to the box's own handling.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!drag->mimeData()->hasText())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData()->hasText())
            return false;
        // The new text reaches the state through editTextChanged, just as typing does. Returning
        // true keeps the line edit from also inserting the text at the cursor.
        box->setEditText(drop->mimeData()->text());
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace zitavo
