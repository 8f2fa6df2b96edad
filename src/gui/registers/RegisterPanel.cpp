/*
 * Builds the tabs, lists, output box and buttons of the register panel and wires them to the
 * objects handed in through Parts. Those objects hold the data and the active tab: a tab click
 * goes to Registers, whose change signal leads back to applyTab, which sets what is visible.
 * Output text runs both ways between the box and ResultLists; m_updatingOut stops a change from
 * echoing back, and m_outStale marks a box that fell behind while hidden. The tabs, lists and
 * buttons must all exist before the first applyTab, which uses them without checking.
 */
#include "gui/registers/RegisterPanel.h"

#include "gui/registers/ListDropFilter.h"
#include "gui/registers/RegisterListView.h"

#include "base/BusyScope.h"
#include "gui/base/ClickLabel.h"
#include "base/LineEnds.h"
#include "base/Twips.h"
#include "base/UserPort.h"
#include "library/RecordForm.h"
#include "gui/output/ClipboardButtonHandler.h"
#include "output/PrintPanelState.h"
#include "registers/RegisterTabContents.h"
#include "registers/Registers.h"
#include "registers/StoreRecordSource.h"

#include <QDrag>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>

namespace zitavo {

namespace {

// A paragraph at least this long keeps its laid-out text.
constexpr int kLongParagraph = 65536;

// Qt frees a paragraph's glyphs and character attributes after laying it out and builds them
// again, for the whole paragraph, wherever the caret is placed or moved. For a paragraph of
// millions of characters (a long list dropped on Out in a run-together format) that is
// hundreds of megabytes cleared and shaped again after every layout: such paragraphs keep
// what the layout built until they are laid out again.
void keepLongParagraphs(QTextDocument *document)
{
    // The document is the connection's context object, so the handler ends with it. The loop
    // visits each paragraph touched by the inserted range, including one that starts exactly at
    // its end.
    QObject::connect(document, &QTextDocument::contentsChange, document, [document](int from, int, int added) {
        for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= from + added;
             block = block.next()) {
            // The length of a block counts its paragraph separator, so 65535 characters of text
            // already reach the limit.
            if (block.length() >= kLongParagraph)
                block.layout()->setCacheEnabled(true);
        }
    });
}

// The index is the tab's number in Registers and its slot in m_tabs; the place in the table below
// decides where it stands on screen.
struct TabEntry {
    int index;
    const char *caption;
};
// Left to right.
constexpr TabEntry kTabs[] = {{Registers::KeysTab, "Key's"},
                              {Registers::SourceTab, "Source"},
                              {Registers::HitsTab, "Hits"},
                              {Registers::FoundTab, "Found"},
                              {Registers::OutTab, "Out"}};

// Measures in twips.
constexpr int kTabLeft = 60;
// A twip is 1/1440 inch, so 500 twips are about 33 pixels at 96 dpi and the smallest width of 300
// is 20 pixels.
constexpr int kTabWidth = 500;
constexpr int kSmallestTabWidth = 300;
constexpr int kInactiveTop = 630;
constexpr int kInactiveHeight = 300;
// The active tab starts 60 twips higher and ends at 570 + 380 = 950, exactly where the lists
// begin; an inactive one ends at 930 and leaves a gap of 20.
constexpr int kActiveTop = 570;
constexpr int kActiveHeight = 380;
constexpr double kInactiveFontSize = 7.5;
constexpr double kActiveFontSize = 9.75;
constexpr double kSmallestTabFontSize = 6;
constexpr int kListLeft = 75;
constexpr int kListTop = 950;
constexpr int kButtonTop = 90;
constexpr int kButtonWidth = 312;
constexpr int kButtonHeight = 400;

// The order from left to right. placeButtons looks these names up in m_buttons, so each must match
// the name passed to makeButton.
const char *const kButtonOrder[] = {"hit_button",
                                    "out_button",
                                    "refresh_register_button",
                                    "open_register_button",
                                    "save_register_button",
                                    "clear_register_button",
                                    "print_register_button",
                                    "clipboard_button"};

// The caption's font on a tab: a narrow face, made smaller where the caption would not fit
// the tab (the faces the tabs were measured with are narrower than the ones that stand in for them).
QFont tabFont(const QLabel *tab, double pointSize)
{
    // Each missing narrow face is put in front of the list, so if both are missing Liberation Sans
    // Narrow ends up ahead of Arial Narrow, and the label's own faces stay as fallbacks.
    QFont font = tab->font();
    QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    for (const QString &narrow : {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow")})
        if (!families.contains(narrow))
            families.prepend(narrow);
    font.setFamilies(families);
    const int room = tab->contentsRect().width() - 2;
    // Goes down in quarter points until the caption fits. From 7.5 it measures 7.5, 7.25 and so on
    // to 6.25; at 6 the loop ends without measuring, so 6 is used even where the caption is still
    // too wide.
    for (font.setPointSizeF(pointSize); font.pointSizeF() > kSmallestTabFontSize;
         font.setPointSizeF(font.pointSizeF() - 0.25))
        if (QFontMetrics(font).horizontalAdvance(tab->text()) <= room)
            break;
    return font;
}

QIcon panelIcon(const QString &name)
{
    // The desktop theme's icon is preferred, and the built-in drawing of the same name is the
    // fallback.
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/icons/%1.svg").arg(name)));
}

} // namespace

RegisterPanel::RegisterPanel(QFrame *panel, const Parts &parts) : QObject(panel), m_parts(parts), m_panel(panel)
{
    buildTabs(panel);
    buildLists(panel);
    buildButtons(panel);
    // Later changes of the active tab arrive through this signal; the tab active at the start is
    // applied by the direct call below.
    connect(&m_parts.registers, &Registers::activeRegisterChanged, this, &RegisterPanel::applyTab);
    applyTab(m_parts.registers.activeRegister());
    panel->installEventFilter(this);
}

bool RegisterPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed and then passed on, so the panel still handles it itself.
    if (watched == m_panel && event->type() == QEvent::Resize)
        placeTabs();
    return QObject::eventFilter(watched, event);
}

// The tabs keep their width while the panel has room for it; in a narrower panel they share
// what there is, so the last tab is not cut off at the panel's edge.
void RegisterPanel::placeTabs()
{
    // Both side margins come off before the width is shared. At 96 dpi a margin is 4 pixels, so a
    // panel 148 pixels wide leaves 140; with five tabs that gives 28 each, between the limits of
    // 20 and about 33.
    const int room = m_panel->width() - 2 * twips(kTabLeft);
    const int width = std::clamp(room / int(m_tabs.size()), twips(kSmallestTabWidth), twips(kTabWidth));
    int left = twips(kTabLeft);
    // Positions add up in whole pixels here, so each tab begins exactly where the one before it
    // ends.
    for (const TabEntry &entry : kTabs) {
        ClickLabel *tab = m_tabs[size_t(entry.index)];
        tab->setGeometry(left, tab->y(), width, tab->height());
        left += width;
    }
    // The tabs are redrawn after all widths are set, because drawTab picks the caption's size from
    // the tab's current width.
    const int active = m_parts.registers.activeRegister();
    for (int i = 0; i < int(m_tabs.size()); ++i)
        drawTab(i, i == active);
}

int RegisterPanel::twips(int t) const
{
    // A resolution of zero or less falls back to 96 dpi.
    return twipsToPixels(t, m_panel->logicalDpiX() > 0 ? m_panel->logicalDpiX() : 96);
}

void RegisterPanel::buildTabs(QFrame *panel)
{
    // This position is kept in twips and converted for each tab, so rounding does not add up from
    // tab to tab.
    int left = kTabLeft;
    for (const TabEntry &entry : kTabs) {
        const QString caption = QString::fromLatin1(entry.caption);
        auto *tab = new ClickLabel(caption, panel);
        tab->setObjectName(QStringLiteral("Panel3D3"));
        tab->setProperty("index", entry.index);
        tab->setAlignment(Qt::AlignCenter);
        tab->setFrameShape(QFrame::Panel);
        tab->setFrameShadow(QFrame::Raised);
        tab->setAutoFillBackground(true);
        tab->setGeometry(twips(left), twips(kInactiveTop), twips(kTabWidth), twips(kInactiveHeight));
        left += kTabWidth;
        const int index = entry.index;
        connect(tab, &ClickLabel::clicked, this, [this, index] { showRegisterTab(index); });
        m_tabs[size_t(index)] = tab;
    }
    // Pairs each tab with its drop target. ResultLists::takes answers while the drag hovers, and
    // dropOnTarget runs once the list is let go.
    const struct {
        int index;
        ResultLists::DropTarget target;
    } drops[] = {{Registers::HitsTab, ResultLists::DropTarget::HitsTab},
                 {Registers::FoundTab, ResultLists::DropTarget::FoundTab},
                 {Registers::OutTab, ResultLists::DropTarget::OutTab},
                 {Registers::KeysTab, ResultLists::DropTarget::KeysTab},
                 {Registers::SourceTab, ResultLists::DropTarget::SourceTab}};
    for (const auto &drop : drops) {
        const ResultLists::DropTarget target = drop.target;
        ListDropFilter::install(
            m_tabs[size_t(drop.index)], [target](DragList list) { return ResultLists::takes(target, list); },
            [this, target](DragList list) { dropOnTarget(target, list); });
    }
}

// Creates one list and binds its kind into the handlers, so all four views share the same methods.
// The panel widget owns the view; m_lists only makes it findable by kind.
RegisterListView *RegisterPanel::makeList(QFrame *panel, DragList kind, QAbstractItemModel *model)
{
    auto *view = new RegisterListView(panel);
    view->setObjectName(RegisterDrag::listName(kind));
    view->setModel(model);
    view->move(twips(kListLeft), twips(kListTop));
    connect(view, &RegisterListView::entryPressed, this,
            [this, kind](int row, Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
                onEntryPressed(kind, row, modifiers);
            });
    connect(view, &RegisterListView::entryChosen, this, [this, kind](int row) { onEntryChosen(kind, row); });
    connect(view, &RegisterListView::deleteReleased, this, [this, kind](int row) { onDeleteReleased(kind, row); });
    connect(view, &RegisterListView::dragRequested, this, [this, kind] { startDrag(kind); });
    // Only the lists of records can copy a citation. In the keyword and source lists the view
    // still takes Ctrl+Insert, but nothing here answers it.
    if (kind == DragList::HitRegister || kind == DragList::FoundRegister)
        connect(view, &RegisterListView::copyCitationRequested, &m_parts.lists, &ResultLists::copyCurrentCitation);
    m_lists.insert(int(kind), view);
    return view;
}

void RegisterPanel::buildLists(QFrame *panel)
{
    makeList(panel, DragList::KeyRegister, &m_parts.registers.keyRegister());
    makeList(panel, DragList::SourceRegister, &m_parts.registers.sourceRegister());
    makeList(panel, DragList::HitRegister, &m_parts.lists.hitRegister());
    makeList(panel, DragList::FoundRegister, m_parts.foundModel);

    m_outText = new QPlainTextEdit(panel);
    m_outText->setObjectName(QStringLiteral("out_text"));
    m_outText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_outText->move(twips(kListLeft), twips(kListTop));
    // Installed before any text reaches the box, so the first fill is covered as well.
    keepLongParagraphs(m_outText->document());
    showOutText(m_parts.lists.outText());
    connect(m_outText, &QPlainTextEdit::textChanged, this, &RegisterPanel::outTextEdited);
    // Replaced text and added text arrive through separate signals, so an addition can be inserted
    // at the end without setting the whole box again.
    connect(&m_parts.lists, &ResultLists::outTextChanged, this, &RegisterPanel::showOutText);
    connect(&m_parts.lists, &ResultLists::outTextAppended, this, &RegisterPanel::appendOutText);
    ListDropFilter::install(
        m_outText, [](DragList list) { return ResultLists::takes(ResultLists::DropTarget::OutText, list); },
        [this](DragList list) { dropOnTarget(ResultLists::DropTarget::OutText, list); });
}

QToolButton *RegisterPanel::makeButton(QFrame *panel, const char *name, const QString &text, const QString &toolTip,
                                       const QString &iconName)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    const QIcon icon = iconName.isEmpty() ? QIcon() : panelIcon(iconName);
    // The letter is the fallback for a null icon; the tooltip names the button in either case.
    if (icon.isNull())
        button->setText(text);
    else
        button->setIcon(icon);
    button->setAutoRaise(true);
    button->resize(twips(kButtonWidth), twips(kButtonHeight));
    // Stored under the object name, which applyTab and placeButtons use to find the button again.
    m_buttons.insert(button->objectName(), button);
    return button;
}

void RegisterPanel::buildButtons(QFrame *panel)
{
    // The hit and output buttons each work in two ways: a click adds the current record, and a
    // list dropped on them goes through dropOnTarget.
    ResultLists &lists = m_parts.lists;
    Registers &registers = m_parts.registers;
    QToolButton *hit =
        makeButton(panel, "hit_button", QStringLiteral("H"), QStringLiteral("Add to Hits"), QStringLiteral("list-add"));
    connect(hit, &QToolButton::clicked, &lists, &ResultLists::addCurrentRecordToHits);
    ListDropFilter::install(
        hit, [](DragList list) { return ResultLists::takes(ResultLists::DropTarget::HitButton, list); },
        [this](DragList list) { dropOnTarget(ResultLists::DropTarget::HitButton, list); });

    QToolButton *out = makeButton(panel, "out_button", QStringLiteral("O"), QStringLiteral("Add to Output"),
                                  QStringLiteral("go-next"));
    connect(out, &QToolButton::clicked, &lists, &ResultLists::addCurrentRecordToOutput);
    ListDropFilter::install(
        out, [](DragList list) { return ResultLists::takes(ResultLists::DropTarget::OutButton, list); },
        [this](DragList list) { dropOnTarget(ResultLists::DropTarget::OutButton, list); });

    QToolButton *refresh = makeButton(panel, "refresh_register_button", QStringLiteral("R"),
                                      QStringLiteral("Refresh current Register"), QStringLiteral("view-refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] {
        // This record source is a local that ends with the click handler, so refreshActiveRegister
        // may use it only during the call.
        StoreRecordSource records(m_parts.store);
        m_parts.registers.refreshActiveRegister(records);
    });
    QToolButton *open = makeButton(panel, "open_register_button", QStringLiteral("L"), QStringLiteral("Load Register"),
                                   QStringLiteral("document-open"));
    connect(open, &QToolButton::clicked, &registers, &Registers::loadRegisterFromFile);
    QToolButton *save = makeButton(panel, "save_register_button", QStringLiteral("S"), QStringLiteral("Save Register"),
                                   QStringLiteral("document-save"));
    connect(save, &QToolButton::clicked, &lists, &ResultLists::saveActiveList);
    QToolButton *clear = makeButton(panel, "clear_register_button", QStringLiteral("C"), QStringLiteral("Clear List"),
                                    QStringLiteral("edit-clear"));
    connect(clear, &QToolButton::clicked, &lists, &ResultLists::clearActiveList);
    QToolButton *print = makeButton(panel, "print_register_button", QStringLiteral("P"), QStringLiteral("Print"),
                                    QStringLiteral("document-print"));
    // The styled text is fetched at the moment of the click, so the print panel gets the output as
    // it stands then.
    connect(print, &QToolButton::clicked, this,
            [this] { m_parts.print.showPrintPanel(m_parts.lists.styledOutText()); });

    QToolButton *clipboard = makeButton(panel, "clipboard_button", QStringLiteral("K"), QStringLiteral("Clipboard"),
                                        QStringLiteral("edit-copy"));
    clipboard->setProperty("index", 1);
    ClipboardButtonHandler::attach(clipboard, m_parts.citations);
    installClipboardDrop(clipboard);
}

void RegisterPanel::placeButtons()
{
    // The buttons of the active tab stand side by side from the left.
    int left = kTabLeft;
    // Hidden buttons take no space, so the others close up. The places are 60, 372, 684 twips and
    // so on: if the third button is hidden, the fourth stands at 684.
    for (const char *name : kButtonOrder) {
        QToolButton *b = m_buttons.value(QString::fromLatin1(name));
        // isHidden looks at the button's own state; isVisible would be false for every button
        // while the panel itself is not on screen.
        if (!b || b->isHidden())
            continue;
        b->move(twips(left), twips(kButtonTop));
        left += kButtonWidth;
    }
}

// Returns null for an index outside the tabs.
ClickLabel *RegisterPanel::tab(int index) const
{
    return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)] : nullptr;
}

// Returns null for a kind that has no view, such as DragList::None.
RegisterListView *RegisterPanel::list(DragList list) const
{
    return m_lists.value(int(list));
}

void RegisterPanel::drawTab(int index, bool active)
{
    ClickLabel *t = m_tabs[size_t(index)];
    // The font is fitted to the width the tab has now, so a caller that changes the width must do
    // so before this call.
    t->setFont(tabFont(t, active ? kActiveFontSize : kInactiveFontSize));
    QPalette pal = t->palette();
    pal.setColor(QPalette::WindowText, active ? Qt::blue : Qt::black);
    t->setPalette(pal);
    const int top = active ? kActiveTop : kInactiveTop;
    const int height = active ? kActiveHeight : kInactiveHeight;
    // Only the top and height depend on the active state; the left edge and width stay as
    // placeTabs or buildTabs set them.
    t->setGeometry(t->x(), twips(top), t->width(), twips(height));
    t->setProperty("active", active);
    if (active)
        t->raise();
}

// An index outside the tabs is ignored. Choosing the tab that is already active still applies it
// again, which refreshes what the panel shows.
void RegisterPanel::showRegisterTab(int index)
{
    if (index < 0 || index >= int(m_tabs.size()))
        return;
    // A change of the active register redraws the panel through its signal.
    if (m_parts.registers.activeRegister() != index)
        m_parts.registers.setActiveRegister(index);
    else
        applyTab(index);
}

void RegisterPanel::applyTab(int index)
{
    if (index < 0 || index >= int(m_tabs.size()))
        return;
    for (int i = 0; i < int(m_tabs.size()); ++i)
        drawTab(i, i == index);
    // What belongs to a tab comes from RegisterTabContents, so this method only carries the answer
    // over to the widgets.
    const RegisterTabContents shown = RegisterTabContents::of(index);
    // At most one list matches and stays visible; a tab without a list hides them all.
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
        it.value()->setVisible(DragList(it.key()) == shown.list);
    // The box must be made visible before the refill below, because showOutText only marks a
    // hidden box as stale.
    m_outText->setVisible(shown.outText);
    if (shown.outText && m_outStale) {
        // A long output text takes a moment to lay out: the pointer says so.
        BusyScope busy(m_parts.port);
        showOutText(m_parts.lists.outText());
    }
    m_buttons.value(QStringLiteral("open_register_button"))->setVisible(shown.registerButtons);
    m_buttons.value(QStringLiteral("refresh_register_button"))->setVisible(shown.registerButtons);
    m_buttons.value(QStringLiteral("print_register_button"))->setVisible(shown.printButton);
    // Comes last because it skips hidden buttons and so needs their final visibility.
    placeButtons();
}

void RegisterPanel::onEntryPressed(DragList kind, int row, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = list(kind)->model()->index(row, 0);
    // Any button arms the drag; the view starts one only for the left button.
    m_parts.lists.drag().pressEntry(kind, index.data().toString(), modifiers & Qt::ControlModifier);
    // The drag is armed before the record becomes current, so a save check set off by this call
    // can still end it; startDrag then finds it no longer valid.
    if (kind == DragList::HitRegister || kind == DragList::FoundRegister)
        m_parts.lists.makeRecordCurrent(index.data(ResultList::PNumRole).toInt());
}

void RegisterPanel::onEntryChosen(DragList kind, int row)
{
    // Keywords and sources stand for no record, so moving through those lists with the keys
    // changes nothing else.
    if (kind != DragList::HitRegister && kind != DragList::FoundRegister)
        return;
    m_parts.lists.makeRecordCurrent(list(kind)->model()->index(row, 0).data(ResultList::PNumRole).toInt());
}

void RegisterPanel::onDeleteReleased(DragList kind, int row)
{
    m_parts.lists.removeEntry(kind, row);
    // The same row now holds the entry that followed. With row 2 of five removed, the former row 3
    // is selected; with the last row removed, the row no longer exists and the selection is
    // cleared.
    list(kind)->selectRow(row);
}

void RegisterPanel::startDrag(DragList kind)
{
    // The press made a changed record's save check run, which ended the drag before it began.
    if (!m_parts.lists.drag().dragValid()) {
        m_parts.port.beep();
        return;
    }
    // The view is the drag's source. QDrag takes ownership of the MIME data, and Qt deletes the
    // drag object itself once it has finished.
    RegisterListView *view = list(kind);
    auto *drag = new QDrag(view);
    drag->setMimeData(ListDropFilter::mimeData(kind));
    drag->setPixmap(panelIcon(kind == DragList::HitRegister || kind == DragList::FoundRegister
                                  ? QStringLiteral("edit-copy")
                                  : QStringLiteral("document-properties"))
                        .pixmap(32, 32));
    // This call returns only when the drag has ended, so a drop on one of the panel's own targets
    // runs its handler before the line is done.
    drag->exec(Qt::CopyAction);
}

void RegisterPanel::dropOnTarget(ResultLists::DropTarget target, DragList source)
{
    m_parts.lists.dropList(target, source);
}

// The handlers keep references to the form and the drag state, so both must outlive the two boxes
// and this panel. Calling it twice would connect the list handlers twice and insert each entry
// twice.
void RegisterPanel::installFieldDrops(RecordForm &form, QWidget *keywordsBox, QWidget *sourceBox)
{
    RegisterDrag &drag = m_parts.lists.drag();
    // Both boxes use the install form that accepts every list, and the list's kind is not passed
    // on to the drag's drop methods.
    ListDropFilter::install(keywordsBox, [&drag, &form](DragList) { drag.dropOnKeywords(form); });
    ListDropFilter::install(sourceBox, [&drag, &form](DragList) { drag.dropOnSource(form); });
    // A double-click or Enter on a keyword or source puts it into its field.
    for (const DragList kind : {DragList::KeyRegister, DragList::SourceRegister}) {
        RegisterListView *view = list(kind);
        if (!view)
            continue;
        connect(view, &QAbstractItemView::doubleClicked, this, [kind, &form](const QModelIndex &index) {
            if (index.isValid())
                RegisterDrag::insertEntry(kind, index.data().toString(), form);
        });
        connect(view, &RegisterListView::enterPressed, this, [kind, &form, view] {
            // The signal carries no row, so the current entry is read here; in an empty list it is
            // invalid and nothing is inserted.
            const QModelIndex index = view->currentIndex();
            if (index.isValid())
                RegisterDrag::insertEntry(kind, index.data().toString(), form);
        });
    }
}

void RegisterPanel::installTextDrop(QWidget *box, std::function<void(const QString &)> setText)
{
    RegisterDrag &drag = m_parts.lists.drag();
    // The callback is moved into the filter and lives as long as the box. The drag's text is read
    // at the drop, not when the filter is installed.
    ListDropFilter::install(box, [&drag, setText = std::move(setText)](DragList) { setText(drag.dragText()); });
}

void RegisterPanel::installClipboardDrop(QWidget *button)
{
    // Unlike the other buttons, this one asks no takes check: each of the lists is accepted.
    ListDropFilter::install(button, [this](DragList list) { m_parts.lists.dropListOnClipboard(list); });
}

void RegisterPanel::showOutText(const QString &text)
{
    // While outTextEdited stores what the user typed, the resulting change signal leads back here;
    // setting the text again then would move the caret.
    if (m_updatingOut)
        return;
    // A hidden box is filled when its tab is shown, not at every change.
    if (m_outText->isHidden()) {
        m_outStale = true;
        return;
    }
    m_outStale = false;
    // Line ends are converted before comparing, since the box holds LF and the stored text CR LF.
    // Equal text leaves the box alone, which keeps the caret and the undo history that
    // setPlainText would reset.
    const QString shown = withLf(text);
    if (m_outText->toPlainText() == shown)
        return;
    // setPlainText emits textChanged before it returns, so the flag must already be set to keep
    // outTextEdited from storing the text again.
    m_updatingOut = true;
    m_outText->setPlainText(shown);
    m_updatingOut = false;
}

void RegisterPanel::appendOutText(const QString &text)
{
    // An addition to a stale or hidden box is not kept: the whole text is fetched from ResultLists
    // when the tab is next shown. Inserting it into a stale box would leave a gap before it.
    if (m_outStale || m_outText->isHidden()) {
        m_outStale = true;
        return;
    }
    m_updatingOut = true;
    // A cursor of its own adds the text at the end, so whatever the user has selected in the box
    // is not replaced.
    QTextCursor cursor(m_outText->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(withLf(text));
    m_updatingOut = false;
}

void RegisterPanel::outTextEdited()
{
    if (m_updatingOut)
        return;
    // The flag covers the whole call, so a change signal sent during setOutText is ignored by
    // showOutText.
    m_updatingOut = true;
    // The stored text uses CR LF: a box holding a, LF, b has three characters and is stored as
    // four.
    m_parts.lists.setOutText(withCrLf(m_outText->toPlainText()));
    m_updatingOut = false;
}

} // namespace zitavo
