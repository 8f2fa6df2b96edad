/*
 * Builds the program's main window and ties its widgets to the core objects held by Program. The
 * constructor creates the menus and toolbar first, because later steps fetch actions and buttons
 * by name in order to connect them, and then the record form, status bar, work panels and search
 * window. User input travels from an action or button signal to a core object, and the core
 * answers through signals that update labels, panels and enabled states. Command states arrive in
 * applyState, which finds its target in m_elements, so that table is filled once everything else
 * exists. Placing the larger parts is left to the layout applier, which runs on each resize.
 */
#include "gui/shell/MainWindow.h"

#include "gui/analysis/DoubletPanel.h"
#include "gui/analysis/StatisticsChartWindow.h"
#include "gui/base/ClickLabel.h"
#include "gui/base/KeyGuard.h"
#include "gui/base/MenuMnemonics.h"
#include "gui/base/ScreenDpi.h"
#include "base/Twips.h"
#include "base/UserPort.h"
#include "library/LibraryCommands.h"
#include "library/RecordEditor.h"
#include "gui/library/GotoDialog.h"
#include "gui/library/RecordFormView.h"
#include "gui/library/UndoActions.h"
#include "gui/base/WidgetPort.h"
#include "gui/exchange/ExchangeMenus.h"
#include "gui/output/ClipboardButtonHandler.h"
#include "gui/output/FormatChooserBinding.h"
#include "gui/output/FormatEditorPanel.h"
#include "gui/output/JournalStyleDialog.h"
#include "output/ModifierClicks.h"
#include "output/OutputMessages.h"
#include "gui/output/PrintPanel.h"
#include "gui/registers/RegisterPanel.h"
#include "search/SearchController.h"
#include "gui/search/SearchForm.h"
#include "search/SearchMessages.h"
#include "gui/shell/AppIcons.h"
#include "gui/shell/InfoLine.h"
#include "gui/shell/InfoLineTracker.h"
#include "shell/Program.h"
#include "gui/shell/WindowComforts.h"
#include "gui/shell/WindowElements.h"
#include "gui/shell/WindowLayoutApplier.h"
#include "styles/CslStyleCatalog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace zitavo {

using E = WindowElement;

// The order of the steps matters: each connect needs both of its ends to exist, so widgets come
// before the code that looks them up. Some lambdas made early use members set later, such as
// m_comforts in the Exit entry; that works because they run only when the user triggers them.
MainWindow::MainWindow(Program &program, QWidget *parent) : QMainWindow(parent), m_program(program)
{
    setObjectName(QStringLiteral("form1"));
    setWindowTitle(programTitle);
    // Where the faces the window was measured with are missing, their metric twins keep captions inside their panels;
    // the default face is wider.
    const QStringList narrowFaces = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                     QStringLiteral("Arimo")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), narrowFaces);
    // mid(1) drops Arial from the list, so that Arial is not named as a substitute for itself;
    // Liberation Sans and Arimo remain.
    QFont::insertSubstitutions(QStringLiteral("Arial"), narrowFaces.mid(1));
    QFont font(QStringLiteral("MS Sans Serif"));
    // The size is fractional, so it needs setPointSizeF; setPointSize takes whole points only.
    // Children without a font of their own inherit this one from the window.
    font.setPointSizeF(7.8);
    font.setBold(true);
    setFont(font);
    m_central = new QWidget(this);
    // The client area is grey; the menu bar keeps the platform's look, whose disabled entries
    // stay readable.
    QPalette pal = m_central->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    m_central->setPalette(pal);
    m_central->setObjectName(QStringLiteral("form1_client"));
    // A plain child widget otherwise lets its parent's background show through, and the grey set
    // in the palette would not be painted.
    m_central->setAutoFillBackground(true);
    setCentralWidget(m_central);

    // Both calls must come before any action(...) or toolButton(...) below, since they create the
    // objects those calls look for.
    buildMenus();
    buildToolbar();

    m_recordForm = new RecordFormView(program.store(), m_central);
    m_recordForm->setObjectName(elementObjectName(E::RecordForm));
    connect(&program.status(), &StatusModel::stopPanelVisibleChanged, m_recordForm, &RecordFormView::setDeferred);
    // The form only asks for a neighbouring record; the move itself is made in the store, so the
    // form holds no position that could differ from the store's.
    connect(m_recordForm, &RecordFormView::nextRequested, this, [this] { m_program.store().moveNext(); });
    connect(m_recordForm, &RecordFormView::previousRequested, this, [this] { m_program.store().movePrevious(); });

    // Only the frame is made here. Its contents are added further down, where the record form's
    // boxes and the clipboard button can be handed over as drop targets. applyState shows or hides
    // the frame, and the contents go with it.
    m_registerPanel = new QFrame(m_central);
    m_registerPanel->setObjectName(elementObjectName(E::RegisterPanel));
    m_registerPanel->setFrameShape(QFrame::StyledPanel);

    buildStatusBar();
    buildOutputPanels();
    // The doublet panel covers the record form like the other work panels; the statistics are a message box.
    new DoubletPanel(program.doublets(), m_central);
    // The menu entry calls the core's DoubletCheck and not the panel, so no pointer to the panel
    // is kept here.
    connect(action("MnuSort"), &QAction::triggered, &program.doublets(), &DoubletCheck::showPanel);
    connect(action(E::StatisticsMenu), &QAction::triggered, &program.statistics(), &Statistics::showStatistics);
    auto *chartWindow = new StatisticsChartWindow(program.statisticsChart(), this);
    connect(action(E::ChartMenu), &QAction::triggered, &program.statisticsChart(), &StatisticsChart::showChart);
    // The chart belongs to the library it counted.
    connect(&program.store(), &RecordStore::boundChanged, chartWindow, [chartWindow](bool bound) {
        // Only the loss of the library closes the chart; binding one does not open it. Naming
        // chartWindow as the context object ends the connection together with that window.
        if (!bound)
            chartWindow->close();
    });
    ExchangeMenus::install(*this);
    UndoActions::install(*this);

    // Until the first captionChanged arrives, the window carries the plain programTitle set at the
    // top.
    connect(&program.library(), &LibraryCommands::captionChanged, this,
            [this](const QString &caption) { setWindowTitle(caption); });
    // The signal carries changes only. The states already in force are fetched once by
    // applyAllStates at the end of the constructor.
    connect(&program.commands(), &CommandStates::stateChanged, this, &MainWindow::applyState);
    connect(&program.formVisibility(), &RecordFormVisibility::visibleChanged, m_recordForm, &QWidget::setVisible);
    connect(&program.editor(), &RecordEditor::focusTitleRequested, this,
            [this] { m_recordForm->box(Field::Title)->setFocus(); });

    // No member keeps the search form. It is found again below with findChild, which works only
    // while the form is a descendant of this window.
    new SearchForm(program.search(), program.editor(), this);
    SearchController &search = program.search();
    connect(toolButton(E::SearchButton), &QToolButton::clicked, &search, &SearchController::showSearchWindow);
    connect(action("MnuSearch"), &QAction::triggered, &search, &SearchController::showSearchWindow);
    connect(action("MnuReplace"), &QAction::triggered, &search, &SearchController::showReplaceMode);
    connect(toolButton(E::ReplaceButton), &QToolButton::clicked, &search, &SearchController::showReplaceMode);
    // The label is set up as red in buildStatusBar, matching the "off" case here; QLabel draws its
    // text in the palette's WindowText role, so changing that role recolours it.
    connect(&search, &SearchController::filterStateChanged, this, [this](bool on) {
        m_filterLabel->setText(on ? SearchMessages::filterLabelOn : SearchMessages::filterLabelOff);
        QPalette colour = m_filterLabel->palette();
        colour.setColor(QPalette::WindowText, on ? Qt::green : Qt::red);
        m_filterLabel->setPalette(colour);
    });

    // The register panel's contents, and the drops of its lists on the record form, the search
    // window and the toolbar's clipboard button.
    auto *registers = new RegisterPanel(m_registerPanel, {program.registers(), program.resultLists(), program.store(),
                                                          program.citations(), program.printPanel(), program.port(),
                                                          &program.search().foundList()});
    registers->installFieldDrops(program.form(), m_recordForm->box(Field::Keywords), m_recordForm->box(Field::Source));
    registers->installClipboardDrop(toolButton(E::ClipboardButton));
    // The drop goes on the combo box's inner line edit, the widget under the mouse in the text
    // area, while the text is set through the box. The lambda copies the pointer, because the loop
    // variable is gone by the time something is dropped.
    if (auto *searchForm = findChild<SearchForm *>())
        for (QComboBox *box : {searchForm->searchBox(), searchForm->replaceBox()})
            registers->installTextDrop(box->lineEdit(), [box](const QString &text) { box->setEditText(text); });

    // laidOut is passed on as layoutRequested, which the work panels listen to in
    // buildOutputPanels. They read the record form's geometry, so they must be told after the form
    // has been placed and not before.
    m_layout = new WindowLayoutApplier(*this);
    connect(m_layout, &WindowLayoutApplier::laidOut, this, &MainWindow::layoutRequested);
    connect(m_layout, &WindowLayoutApplier::minimizedChanged, this, &MainWindow::minimizedChanged);
    connect(m_recordForm, &RecordFormView::labelPanelClicked, m_layout, &WindowLayoutApplier::clickLabelPanel);
    m_infoLineTracker = new InfoLineTracker(program.status(), this);
    m_infoLineTracker->track(this, InfoTexts::Window::Main);
    if (auto *searchForm = findChild<SearchForm *>()) {
        // The search window writes into this window's info line and is minimized with it.
        m_infoLineTracker->track(searchForm, InfoTexts::Window::Search);
        // Only the minimized bit is changed, so a maximized search window keeps that state:
        // maximized (2) becomes 3 when minimized, and clearing bit 1 brings back 2.
        connect(this, &MainWindow::minimizedChanged, searchForm, [searchForm](bool minimized) {
            searchForm->setWindowState(minimized ? searchForm->windowState() | Qt::WindowMinimized
                                                 : searchForm->windowState() & ~Qt::WindowMinimized);
        });
    }

    // Keys: mnemonics on every menu, no Alt+letter typed into a box, the page keys where they belong.
    new KeyGuard(this);
    m_comforts = new WindowComforts(*this);
    // Comes after ExchangeMenus and UndoActions have been installed, so that the mnemonics are
    // given out once the menu bar has been set up.
    MenuMnemonics::install(menuBar());

    // With 1440 twips to the inch, this is about 527 by 403 pixels at 96 dpi.
    resize(twips(7900), twips(6040));
    // The table is indexed by the enum's value and needs every menu, button and panel to exist by
    // now. It must be filled before applyAllStates, because applyState and isElement read it.
    for (const WindowElementName &entry : kWindowElementNames)
        m_elements[size_t(entry.element)] = WindowElements::findOne(this, entry.element);
    applyAllStates();
}

// Widgets created with a parent are deleted by Qt along with that parent, so they need no delete
// here.
MainWindow::~MainWindow() = default;

// The dpi is asked for on each call and not stored, so the same twips may give another number of
// pixels once the window is on a different screen.
int MainWindow::twips(int t) const
{
    return twipsToPixels(t, screenDpi(*this));
}

// Takes the object name from the element table, so that action(element) and the menu entry agree
// on one spelling.
QAction *MainWindow::addAction(QMenu *menu, WindowElement element, const QString &caption)
{
    return addAction(menu, elementName(element), caption);
}

// The object name is the key in m_actions and is what the connects use, so it must be unique: a
// second insert under the same name would replace the first action in the map. The caption can be
// changed without touching any lookup.
QAction *MainWindow::addAction(QMenu *menu, const char *name, const QString &caption)
{
    auto *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    m_actions.insert(action->objectName(), action);
    return action;
}

// Creates all entries first and then connects those for the library, printer setup, exit, record
// editing and search index. The entries for search, doublets, statistics and chart are connected
// in the constructor, and those for formats, clipboard and printing a record in buildOutputPanels.
// A renamed entry must therefore be followed up in all three places.
void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    // The same name goes on the menu and on its menuAction, because the action is the object that
    // can be enabled or disabled while the menu holds the entries. The helper only creates and
    // registers; the caller decides with addMenu where the menu appears.
    auto makeMenu = [this](QWidget *parent, const char *name, const QString &caption) {
        auto *menu = new QMenu(caption, parent);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        m_menus.insert(menu->objectName(), menu);
        return menu;
    };

    QMenu *file = makeMenu(bar, "MnuDatei", QStringLiteral("File"));
    bar->addMenu(file);
    addAction(file, E::CreateMenu, QStringLiteral("Create Database"));
    addAction(file, E::OpenMenu, QStringLiteral("Open Database"));
    file->addSeparator();
    // The submenu takes its name from the element table, so its state can be set through
    // applyState, which also passes the enabled flag on to entries that are not elements
    // themselves.
    QMenu *importing = makeMenu(file, elementName(E::ImportMenu), QStringLiteral("Import..."));
    file->addMenu(importing);
    addAction(importing, "MnuImport", QStringLiteral("Plain ASCII *.txt"));
    addAction(importing, "MnuMedline", QStringLiteral("MEDLINE (multiple records)"));
    addAction(importing, "MnuImport_BA", QStringLiteral("Biological Abstracts"));
    addAction(importing, "MnuMEDLARS", QStringLiteral("MEDLARS"));
    addAction(importing, "MnuHTM", QStringLiteral("WWW *.htm"));
    addAction(importing, "MnuImportFieldFormat", QStringLiteral("Field Format"));
    addAction(importing, "MnuImportPubMed", QStringLiteral("PubMed MEDLINE (multiple records)"));
    addAction(importing, "MnuImportRis", QStringLiteral("RIS *.ris"));
    addAction(importing, "MnuImportBibtex", QStringLiteral("BibTeX *.bib"));
    addAction(importing, "MnuImportCslJson", QStringLiteral("CSL-JSON *.json"));
    addAction(importing, "MnuImportEndNote", QStringLiteral("EndNote XML *.xml"));
    addAction(importing, "MnuImportWos", QStringLiteral("Web of Science *.txt"));
    QMenu *exporting = makeMenu(file, elementName(E::ExportMenu), QStringLiteral("Export..."));
    file->addMenu(exporting);
    addAction(exporting, "MnuExport", QStringLiteral("ASCII *.txt"));
    addAction(exporting, "MnuExpMedline", QStringLiteral("MEDLINE-like"));
    addAction(exporting, "MnuExportRis", QStringLiteral("RIS *.ris"));
    addAction(exporting, "MnuExportBibtex", QStringLiteral("BibTeX *.bib"));
    addAction(exporting, "MnuExportCslJson", QStringLiteral("CSL-JSON *.json"));
    file->addSeparator();
    QMenu *management = makeMenu(file, "MnuFileMangement", QStringLiteral("File Management"));
    file->addMenu(management);
    addAction(management, E::CompactMenu, QStringLiteral("Compact this Database to *.bak"));
    management->addSeparator();
    addAction(management, E::CloseMenu, QStringLiteral("Close current Database"));
    addAction(management, E::RenameMenu, QStringLiteral("Rename a Database"));
    addAction(management, E::KillMenu, QStringLiteral("Kill a Database"));
    file->addSeparator();
    addAction(file, E::PrinterSetupMenu, QStringLiteral("Printer Setup"));
    file->addSeparator();
    addAction(file, E::ExitMenu, QStringLiteral("Exit Program"));

    QMenu *edit = makeMenu(bar, elementName(E::EditMenu), QStringLiteral("Edit"));
    bar->addMenu(edit);
    addAction(edit, "MnuAddrecord", QStringLiteral("Add new Record"));
    addAction(edit, "MnuDuplicateRecord", QStringLiteral("Duplicate Record"));
    addAction(edit, "MnuDeleteRecord", QStringLiteral("Delete Record"));
    addAction(edit, "MnuPrintRecord", QStringLiteral("Print Record"));
    edit->addSeparator();
    addAction(edit, "MnuCopy", QStringLiteral("Copy to Clipboard"));
    addAction(edit, "MnuAddClipboard", QStringLiteral("Add to Clipboard"));
    edit->addSeparator();
    addAction(edit, "MnuSearch", QStringLiteral("Search/Filter..."));
    addAction(edit, "MnuReplace", QStringLiteral("Replace..."));
    addAction(edit, "MnuSpeedUpSearch", SearchMessages::speedUpSearchMenu);
    edit->addSeparator();
    addAction(edit, "MnuFormats", QStringLiteral("Create/Change Formats"));
    addAction(edit, "MnuJournalStyle", OutputMessages::journalStyleMenu);
    edit->addSeparator();
    addAction(edit, "MnuSort", QStringLiteral("Check doublets"));

    // These two sit directly on the menu bar and open no menu. The addAction helpers need a QMenu,
    // so the object name and the map entry are set by hand here.
    auto *statistics = bar->addAction(QStringLiteral("Statistics"));
    statistics->setObjectName(elementObjectName(E::StatisticsMenu));
    m_actions.insert(statistics->objectName(), statistics);
    // The same statistics as a picture, beside the report.
    auto *chart = bar->addAction(QStringLiteral("Chart"));
    chart->setObjectName(elementObjectName(E::ChartMenu));
    m_actions.insert(chart->objectName(), chart);

    LibraryCommands &library = m_program.library();
    connect(action(E::CreateMenu), &QAction::triggered, &library, &LibraryCommands::createDatabase);
    connect(action(E::OpenMenu), &QAction::triggered, &library, &LibraryCommands::openDatabase);
    connect(action(E::CompactMenu), &QAction::triggered, &library, &LibraryCommands::compactDatabase);
    connect(action(E::CloseMenu), &QAction::triggered, &library, &LibraryCommands::closeDatabase);
    connect(action(E::RenameMenu), &QAction::triggered, &library, &LibraryCommands::renameDatabase);
    connect(action(E::KillMenu), &QAction::triggered, &library, &LibraryCommands::killDatabase);
    // A lambda is needed because printerSetup takes the user port as an argument, which the
    // triggered signal cannot supply.
    connect(action(E::PrinterSetupMenu), &QAction::triggered, this,
            [this] { m_program.printPanel().printerSetup(m_program.port()); });
    // Settings are written before end() is asked, so they are saved even if the user then cancels.
    // When end() returns false the program keeps running.
    connect(action(E::ExitMenu), &QAction::triggered, this, [this] {
        m_comforts->saveSettings();
        if (m_program.end())
            QApplication::quit();
    });
    RecordEditor &editor = m_program.editor();
    // This entry adds a record whatever keys are held, unlike the toolbar's Add button, which
    // looks at the keyboard modifiers and may duplicate instead.
    connect(action("MnuAddrecord"), &QAction::triggered, &editor, &RecordEditor::addRecord);
    connect(action("MnuDuplicateRecord"), &QAction::triggered, &editor, &RecordEditor::duplicateRecord);
    connect(action("MnuDeleteRecord"), &QAction::triggered, &editor, &RecordEditor::deleteRecord);
    connect(action("MnuSpeedUpSearch"), &QAction::triggered, this, [this] { m_program.searchIndex().speedUpSearch(); });
}

// Places buttons from left to right. m_toolbarEnd is the running left edge and grows by one button
// width per call, so the order of the calls is the order on screen. The first button starts at 30
// twips and the second at about 342.
QToolButton *MainWindow::addToolButton(const QString &objectName, const QString &toolTip, const QString &iconName)
{
    auto *button = new QToolButton(m_toolbar);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    // With no icon to be had, the button shows the first letter of its tool tip, for example "O"
    // for "Open Database", so that it is never blank.
    const QIcon icon = AppIcons::icon(iconName);
    if (icon.isNull())
        button->setText(toolTip.left(1));
    else
        button->setIcon(icon);
    button->setAutoRaise(true);
    const int w = twips(312), h = twips(288);
    // Half of the height left over goes above the button, which centres it in the toolbar.
    button->setGeometry(m_toolbarEnd, (twips(WindowLayout::kToolbarHeight) - h) / 2, w, h);
    m_toolbarEnd += w;
    m_buttons.insert(objectName, button);
    return button;
}

// Builds the same key that addToolButton used. A negative index means the element is not part of
// an array and its plain name is the key; otherwise the number is appended, so index 2 of "X" is
// looked up as "X2".
QToolButton *MainWindow::toolButton(WindowElement element) const
{
    const int index = elementIndex(element);
    return toolButton(index < 0 ? elementObjectName(element) : elementObjectName(element) + QString::number(index));
}

QToolButton *MainWindow::addToolButton(WindowElement element, const QString &toolTip, const QString &iconName)
{
    const int index = elementIndex(element);
    if (index < 0)
        return addToolButton(elementObjectName(element), toolTip, iconName);
    // An element of a control array is found by its name and the number after it.
    QToolButton *button = addToolButton(elementObjectName(element) + QString::number(index), toolTip, iconName);
    // Array members share one object name and are told apart by the "index" property. The rename
    // must follow the call above, which used the numbered name as the map key; changing the object
    // name later leaves that key as it was.
    button->setObjectName(elementObjectName(element));
    button->setProperty("index", index);
    return button;
}

// Must run after buildMenus has set up the actions and before anything asks for a tool button. The
// positions within the bar are fixed here.
void MainWindow::buildToolbar()
{
    m_toolbar = new QFrame(m_central);
    m_toolbar->setObjectName(QStringLiteral("Panel3D4"));
    m_toolbar->setFrameShape(QFrame::Panel);
    m_toolbar->setFrameShadow(QFrame::Raised);
    // The left margin, and the starting value that addToolButton counts on; it must be set before
    // the first button is added.
    m_toolbarEnd = twips(30);
    addToolButton(E::OpenButton, QStringLiteral("Open Database"), QStringLiteral("document-open"));
    addToolButton(E::PrintButton, QStringLiteral("Print"), QStringLiteral("document-print"));
    addToolButton(E::AddButton, QStringLiteral("Add"), QStringLiteral("list-add"));
    addToolButton(E::DeleteButton, QStringLiteral("Delete"), QStringLiteral("list-remove"));
    addToolButton(E::SearchButton, QStringLiteral("Search"), QStringLiteral("edit-find"));
    addToolButton(E::ClipboardButton, QStringLiteral("Clipboard"), QStringLiteral("edit-copy"));
    addToolButton(E::FormatsButton, QStringLiteral("Formats"), QStringLiteral("document-properties"));
    m_formatChooser = new QComboBox(m_toolbar);
    m_formatChooser->setObjectName(elementObjectName(E::FormatChooser));
    QFont chooserFont(QStringLiteral("Arial"));
    chooserFont.setPointSizeF(7.8);
    chooserFont.setBold(true);
    m_formatChooser->setFont(chooserFont);
    // The chooser has a fixed place and does not follow m_toolbarEnd. Seven buttons end near 30 +
    // 7 * 312 = 2214 twips, and the hidden eighth near 2526, both left of 2670. Two more buttons
    // would run into the chooser.
    m_formatChooser->setGeometry(twips(2670), twips(30), twips(3576), twips(300));
    // The chosen journal style's title, beside the format chooser that it stands in for.
    m_styleLabel = new QLabel(m_toolbar);
    m_styleLabel->setObjectName(QStringLiteral("journal_style_label"));
    m_styleLabel->setFont(chooserFont);
    // Starts 90 twips after the chooser's right edge: 2670 + 3576 + 90 = 6336.
    m_styleLabel->setGeometry(twips(2670 + 3576 + 90), twips(30), twips(5000), twips(300));
    // Created after the chooser but placed by the running edge, so it takes the slot right of
    // Formats. It starts hidden, and applyState never shows it.
    QToolButton *replace =
        addToolButton(E::ReplaceButton, QStringLiteral("Replace"), QStringLiteral("edit-find-replace"));
    replace->hide();

    connect(toolButton(E::OpenButton), &QToolButton::clicked, &m_program.library(), &LibraryCommands::openDatabase);
    // The modifier keys are read at the moment of the click, because the clicked signal does not
    // carry them.
    connect(toolButton(E::AddButton), &QToolButton::clicked, this, [this] {
        if (ModifierClicks::addButton(QApplication::keyboardModifiers()) == ModifierClicks::AddAction::DuplicateRecord)
            m_program.editor().duplicateRecord();
        else
            m_program.editor().addRecord();
    });
    connect(toolButton(E::DeleteButton), &QToolButton::clicked, &m_program.editor(), &RecordEditor::deleteRecord);
}

// Builds the strip with the record number, filter state, info text, Stop panel and split handle,
// all children of m_helpPanel. Status changes come in through StatusModel's signals.
void MainWindow::buildStatusBar()
{
    m_helpPanel = new QFrame(m_central);
    m_helpPanel->setObjectName(QStringLiteral("Help_panel"));
    m_helpPanel->setFrameShape(QFrame::Panel);
    m_helpPanel->setFrameShadow(QFrame::Raised);

    m_recordPanel = new ClickLabel(m_helpPanel);
    m_recordPanel->setObjectName(QStringLiteral("Record_Panel"));
    m_recordPanel->setFrameShape(QFrame::Panel);
    m_recordPanel->setFrameShadow(QFrame::Sunken);
    RecordForm &form = m_program.form();
    // The flag is cleared before the text is fetched, so a later change can queue a new update.
    // form is a reference, and capturing it by reference binds the RecordForm itself, so the
    // lambda stays valid after this function returns.
    auto showNumber = [this, &form] {
        m_recordNumberQueued = false;
        m_recordPanel->setText(form.recordPanelText());
    };
    // A walk changes the number at every record it passes; while the Stop panel shows, the label
    // follows at the walk's passes of events, as the record form does.
    connect(&form, &RecordForm::recordNumberChanged, this, [this, showNumber] {
        // While the Stop panel shows, several changes are gathered into one update. If three
        // arrive before events are processed, the first sets the flag and starts the timer, and
        // the other two find it already true and do nothing. The text is read when the timer
        // fires, so the label shows the newest number.
        if (!m_program.status().stopPanelVisible())
            showNumber();
        else if (!std::exchange(m_recordNumberQueued, true))
            QTimer::singleShot(0, this, showNumber);
    });
    // Once the panel is gone the label is brought up to date at once, without waiting for a queued
    // timer. A timer still pending then merely sets the current text again.
    connect(&m_program.status(), &StatusModel::stopPanelVisibleChanged, this, [showNumber](bool visible) {
        if (!visible)
            showNumber();
    });
    m_gotoDialog = new GotoDialog(m_program.editor(), this);
    connect(m_recordPanel, &ClickLabel::clicked, this, &MainWindow::showGotoDialog);

    // Sets the starting look by hand, because filterStateChanged has not been emitted yet.
    m_filterLabel = new QLabel(QStringLiteral("OFF"), m_helpPanel);
    m_filterLabel->setObjectName(QStringLiteral("Filter_Label"));
    QPalette red = m_filterLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_filterLabel->setPalette(red);

    m_infoLine = new InfoLine(m_helpPanel);
    m_infoLine->setObjectName(QStringLiteral("Panel3D10"));
    m_infoLine->setFrameShape(QFrame::Panel);
    m_infoLine->setFrameShadow(QFrame::Sunken);
    StatusModel &status = m_program.status();
    connect(&status, &StatusModel::infoTextChanged, m_infoLine, &QLabel::setText);

    m_stopPanel = new StopPanel(m_helpPanel);
    // A child widget would otherwise appear along with its parent; from here on
    // stopPanelVisibleChanged decides.
    m_stopPanel->hide();
    connect(&status, &StatusModel::stopPanelVisibleChanged, m_stopPanel, &QWidget::setVisible);
    connect(&status, &StatusModel::progressChanged, m_stopPanel, &StopPanel::setProgress);
    // The click only asks for a break through the program; nothing is stopped in the window
    // itself.
    connect(m_stopPanel, &StopPanel::clicked, &m_program, &Program::askBreak);

    // The handle is created here but given to the info line, and its visibility comes from
    // applyState.
    m_splitter = new QWidget(m_helpPanel);
    m_splitter->setObjectName(elementObjectName(E::SplitHandle));
    m_splitter->setCursor(Qt::SizeHorCursor);
    m_splitter->setAutoFillBackground(true);
    QPalette handle = m_splitter->palette();
    handle.setColor(QPalette::Window, QColor(128, 128, 128));
    m_splitter->setPalette(handle);
    m_infoLine->setHandle(m_splitter);
}

// Does nothing while the record form is hidden. For a dialog that is already open, show() has no
// effect, so raise() and activateWindow() are what bring it to the front and give it the keyboard.
void MainWindow::showGotoDialog()
{
    if (!m_recordForm->isVisible())
        return;
    m_gotoDialog->show();
    m_gotoDialog->raise();
    m_gotoDialog->activateWindow();
}

// Hands the settings to m_comforts, whose saveSettings is called from the Exit entry and from
// closeEvent.
void MainWindow::useSettings(ProgramSettings *settings)
{
    m_comforts->useSettings(settings);
}

// Creates the format editor, print panel and style dialog, and connects their buttons and menu
// entries. It needs the actions, the tool buttons, the format chooser and the style label, so it
// runs after buildMenus and buildToolbar.
void MainWindow::buildOutputPanels()
{
    UserPort &port = m_program.port();
    new FormatChooserBinding(m_formatChooser, m_program.formats(), port);
    m_formatEditor = new FormatEditorPanel(m_program.formats(), port, this, m_central);
    m_formatEditor->hide();
    m_printPanel = new PrintPanel(m_program.printPanel(), m_program.formats(), m_program.citations(), port, m_central);
    // The port is an interface and may be some other implementation, in which case the cast gives
    // null and no printer is handed over. A WidgetPort receives the address of the print panel's
    // own printer, not a second one.
    if (auto *widgetPort = dynamic_cast<WidgetPort *>(&port))
        widgetPort->setPrinter(&m_printPanel->printer());
    // The work panels cover the record form.
    connect(this, &MainWindow::layoutRequested, this, [this] {
        // The form's geometry can be used unchanged because the panels are made for the same
        // m_central, and so share its coordinates.
        m_formatEditor->setGeometry(m_recordForm->geometry());
        m_printPanel->setGeometry(m_recordForm->geometry());
    });

    connect(toolButton(E::FormatsButton), &QToolButton::clicked, m_formatEditor, &FormatEditorPanel::showEditor);
    connect(action("MnuFormats"), &QAction::triggered, m_formatEditor, &FormatEditorPanel::showEditor);
    JournalStyleChooser &styles = m_program.styleChooser();
    m_styleDialog = new JournalStyleDialog(styles, port, this);
    connect(action("MnuJournalStyle"), &QAction::triggered, m_styleDialog, &JournalStyleDialog::showChooser);
    // A format picked in the chooser brings the citation formats back.
    connect(m_formatChooser, &QComboBox::activated, &styles, &JournalStyleChooser::useCitationFormats);
    connect(&m_program.citations(), &CitationOutput::journalStyleChanged, this, &MainWindow::showJournalStyle);
    // journalStyleChanged reports later changes only, so a style that is already in use at start
    // is shown by this call.
    showJournalStyle();
    CitationOutput &citations = m_program.citations();
    ClipboardButtonHandler::attach(toolButton(E::ClipboardButton), citations);
    connect(action("MnuCopy"), &QAction::triggered, &citations, &CitationOutput::copyCitationToClipboard);
    connect(action("MnuAddClipboard"), &QAction::triggered, &citations, &CitationOutput::addCitationToClipboard);
    PrintPanelState &print = m_program.printPanel();
    connect(toolButton(E::PrintButton), &QToolButton::clicked, &print, &PrintPanelState::showForCurrentRecord);
    connect(action("MnuPrintRecord"), &QAction::triggered, &print, &PrintPanelState::showForCurrentRecord);
}

// Shows the label only if the output has a journal style and the chooser has an id. The text falls
// back step by step: the style's title, or its id when no file or no title is found. A style
// without a file thus shows its id and an empty tool tip.
void MainWindow::showJournalStyle()
{
    const CitationOutput &citations = m_program.citations();
    const QString id = m_program.styleChooser().chosen();
    if (!citations.hasJournalStyle() || id.isEmpty()) {
        // Hidden while empty, so that the toolbar's free area stays free (its info text).
        m_styleLabel->clear();
        m_styleLabel->setToolTip(QString());
        m_styleLabel->hide();
        return;
    }
    const QString path = CslStyleCatalog::findStyle(id);
    const QString title = path.isEmpty() ? QString() : CslStyleCatalog::titleOf(path);
    m_styleLabel->setText(title.isEmpty() ? id : title);
    m_styleLabel->setToolTip(path);
    m_styleLabel->show();
}

// Carries one element's state to its widget. The register panel and split handle take only the
// visible flag, the format chooser only the enabled flag, menu actions only the enabled flag, and
// tool buttons both. An element whose table entry is null, or is neither an action nor a tool
// button, is left alone.
void MainWindow::applyState(WindowElement element, bool enabled, bool visible)
{
    switch (element) {
    case E::RecordForm:
        // The record form follows the program's form visibility, which follows this state.
        return;
    case E::RegisterPanel:
        m_registerPanel->setVisible(visible);
        return;
    case E::SplitHandle:
        m_splitter->setVisible(visible);
        return;
    case E::FormatChooser:
        m_formatChooser->setEnabled(enabled);
        return;
    default:
        break;
    }
    QObject *target = m_elements[size_t(element)];
    if (auto *a = qobject_cast<QAction *>(target)) {
        a->setEnabled(enabled);
        // Submenus, separators and entries that are elements are skipped, since elements get their
        // own call with their own state. The other entries take the menu's flag each time, which
        // overwrites an enabled state set on them elsewhere.
        if (QMenu *m = a->menu()) {
            // The entries follow their menu, so that their shortcuts do not reach past it.
            for (QAction *entry : m->actions())
                if (!entry->menu() && !entry->isSeparator() && !isElement(entry))
                    entry->setEnabled(enabled);
        }
        return;
    }
    if (auto *b = qobject_cast<QToolButton *>(target)) {
        b->setEnabled(enabled);
        // The replace button stays hidden; it only takes the state's enabled flag.
        if (element != E::ReplaceButton)
            b->setVisible(visible);
    }
}

// Compares addresses against the table, so it gives a useful answer only after the constructor has
// filled m_elements.
bool MainWindow::isElement(const QObject *object) const
{
    return std::find(m_elements.begin(), m_elements.end(), object) != m_elements.end();
}

// Pulls the current state of each element once, for use before any change signal has come.
// applyState ignores the record form, so its visibility is set separately from formVisibility.
void MainWindow::applyAllStates()
{
    const CommandStates &states = m_program.commands();
    for (const WindowElementName &entry : kWindowElementNames)
        applyState(entry.element, states.isEnabled(entry.element), states.isVisible(entry.element));
    m_recordForm->setVisible(m_program.formVisibility().isVisible());
}

// Saving comes before end(), as in the Exit entry. If that entry has already ended the program, a
// close that follows does not save the settings again. Ignoring the event is what makes Qt keep
// the window open.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // The ending steps run once; only a Cancel at "Save changes ?" keeps the window open.
    if (!m_program.hasEnded())
        m_comforts->saveSettings();
    if (m_program.end())
        event->accept();
    else
        event->ignore();
}

// The base class handles the event first, then the window's own parts are placed for the new size.
void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutWindow();
}

// A resize can arrive before the constructor has created the applier, and the check lets such a
// call pass without effect.
void MainWindow::layoutWindow()
{
    if (m_layout)
        m_layout->layoutWindow();
}

} // namespace zitavo
