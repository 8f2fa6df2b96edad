#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "gui/library/GotoDialog.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "library/SqliteDatabase.h"
#include "gui/base/ClickLabel.h"
#include "gui/registers/RegisterPanel.h"
#include "registers/Registers.h"
#include "search/SearchController.h"
#include "gui/shell/InfoLine.h"
#include "shell/LibraryTable.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"
#include "gui/shell/WindowComforts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace zitavo;

// The window over a library whose record numbers are read a few at a time, as those of a
// large library are: without the PrimaryKey index, with gaps in the numbers.
class TstLargeLibraryGui : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithoutThePrimaryKeyIndex();
    void countAndTableFollowWhenTheNumbersAreIn();
    void longListOntoTheHiddenOutTab();
    void filterShowsTheStopPanelWhileTheNumbersLoad();
    void searchShowsItsRecordAtThePassesOfEvents();

private:
    QString title() const;
    QString countText() const;
    void click(const char *button);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

namespace {
constexpr int kRecords = 40;
}

void TstLargeLibraryGui::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("large.mdb"));
    QVERIFY(LibraryFile::create(path, nullptr));
    {
        RecordStore store;
        QVERIFY(store.bind(path));
        RecordStore::Batch batch(store);
        for (int i = 1; i <= kRecords; ++i) {
            LiteratureRecord r;
            r[Field::Title] = QStringLiteral("Record %1").arg(i);
            QCOMPARE(store.insertRecord(r), i);
        }
    }
    {
        SqliteDatabase db;
        QVERIFY(db.open(path, SqliteDatabase::Mode::ReadWrite));
        QVERIFY(db.exec(QStringLiteral("DELETE FROM Literature WHERE PNum IN (3, 7, 33)")));
        QVERIFY(db.exec(QStringLiteral("DROP INDEX PrimaryKey")));
    }
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
    m_program->store().setNumberChunk(4);
    m_program->library().openDatabaseFile(path);
    QVERIFY(m_program->store().isBound());
    m_port->clear();
}

void TstLargeLibraryGui::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

QString TstLargeLibraryGui::title() const
{
    auto *box = m_window->findChild<QPlainTextEdit *>(QStringLiteral("Title_text"));
    return box ? box->toPlainText() : QStringLiteral("(no title box)");
}

QString TstLargeLibraryGui::countText() const
{
    auto *info = m_window->findChild<InfoLine *>(QStringLiteral("Panel3D10"));
    return info ? info->countText() : QStringLiteral("(no info line)");
}

void TstLargeLibraryGui::click(const char *button)
{
    auto *widget = m_window->findChild<QWidget *>(QString::fromLatin1(button));
    QVERIFY2(widget, button);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The first record shows before the numbers are in; moves and goto skip the gaps exactly as
// on a library whose numbers are all known, and the count is right as soon as it is shown.
void TstLargeLibraryGui::opensWithoutThePrimaryKeyIndex()
{
    RecordStore &store = m_program->store();
    QCOMPARE(title(), QStringLiteral("Record 1"));
    QVERIFY(!store.numbersComplete());
    QCOMPARE(countText(), QStringLiteral("1 of \u2026"));
    const char *const titles[] = {"Record 2", "Record 4", "Record 5", "Record 6", "Record 8"};
    for (const char *expected : titles) {
        click("Data1_next");
        QCOMPARE(title(), QString::fromLatin1(expected));
    }
    GotoDialog *go = m_window->gotoDialog();
    QVERIFY(go);
    go->numberBox()->setText(QStringLiteral("34"));
    go->go();
    QCOMPARE(title(), QStringLiteral("Record 34"));
    // 34 is the 31st record: 3 and 7 are missing before it.
    if (store.numbersComplete())
        QCOMPARE(countText(), QStringLiteral("31 of 37"));
    go->numberBox()->setText(QStringLiteral("33"));
    go->go();
    QCOMPARE(title(), QStringLiteral("Record 34"));
    click("Data1_previous");
    QCOMPARE(title(), QStringLiteral("Record 32"));
    click("Data1_last");
    QCOMPARE(title(), QStringLiteral("Record 40"));
    QVERIFY(store.numbersComplete());
    QCOMPARE(countText(), QStringLiteral("37 of 37"));
    click("Data1_first");
    QCOMPARE(title(), QStringLiteral("Record 1"));
    QCOMPARE(countText(), QStringLiteral("1 of 37"));
}

// Left alone, the window reads the rest of the numbers while idle: the count and the library
// table then show every record.
void TstLargeLibraryGui::countAndTableFollowWhenTheNumbersAreIn()
{
    QTRY_VERIFY(m_program->store().numbersComplete());
    QCOMPARE(countText(), QStringLiteral("1 of 37"));
    QCOMPARE(m_window->comforts()->table().rowCount(), qsizetype(37));
    QCOMPARE(title(), QStringLiteral("Record 1"));
}

// A found list of many entries dropped on the Out tab while another tab shows: every citation
// comes once, in list order, and the text box shows them when its tab is chosen, with the busy
// pointer while it fills.
void TstLargeLibraryGui::longListOntoTheHiddenOutTab()
{
    m_program->formats().setActiveTemplate(QStringLiteral("[Title]\r\n"));
    ResultList &found = m_program->search().foundList();
    constexpr int kRounds = 30;
    found.beginBatch();
    for (int round = 0; round < kRounds; ++round)
        for (qint32 pnum : {1, 2, 40})
            found.add(QStringLiteral("Record %1").arg(pnum), pnum);
    found.endBatch();
    QCOMPARE(found.size(), qsizetype(3 * kRounds));
    auto *panel = m_window->findChild<RegisterPanel *>();
    QVERIFY(panel);
    m_program->registers().setActiveRegister(Registers::HitsTab);
    QVERIFY(dropList(panel->tab(Registers::OutTab), DragList::FoundRegister));
    QString expected;
    for (qsizetype row = 0; row < found.size(); ++row)
        expected += found.text(row) + QStringLiteral("\r\n");
    QCOMPARE(m_program->resultLists().outText(), expected);
    // Sorted by text: "Record 1" thirty times, then "Record 2", then "Record 40".
    QVERIFY(expected.startsWith(QStringLiteral("Record 1\r\nRecord 1\r\n")));
    QVERIFY(expected.endsWith(QStringLiteral("Record 40\r\n")));
    QVERIFY(panel->outText()->isHidden());

    m_port->clear();
    m_program->registers().setActiveRegister(Registers::OutTab);
    QVERIFY(panel->outText()->isVisible());
    QCOMPARE(panel->outText()->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QList<bool> busy;
    for (const ScriptedPort::Call &call : m_port->calls())
        if (call.kind == ScriptedPort::Call::Kind::Busy)
            busy.append(call.busy);
    QCOMPARE(busy, (QList<bool>{true, false}));
}

// The filter on a library whose numbers are still loading: the Stop panel shows while the
// records are read, the filter's records are bound, and turning it off gives back every record.
void TstLargeLibraryGui::filterShowsTheStopPanelWhileTheNumbersLoad()
{
    RecordStore &store = m_program->store();
    QVERIFY(!store.numbersComplete());
    SearchController &search = m_program->search();
    search.window().setSelectedFields({QStringLiteral("Title")});
    search.window().setSearchText(QStringLiteral("Record 1"));
    search.window().setInclusive(true);
    QWidget *stop = m_window->findChild<QWidget *>(QStringLiteral("SSPanel3"));
    QVERIFY(stop);
    bool stopShown = false;
    m_port->setOnProcessEvents([&] { stopShown = stopShown || stop->isVisible(); });
    search.toggleFilter();
    m_port->setOnProcessEvents({});
    QVERIFY(stopShown);
    QVERIFY(!stop->isVisible());
    QVERIFY(search.filterActive());
    // "Record 1", "Record 10" to "Record 19" (there is no 3 or 7 to take away).
    std::vector<qint32> expected{1};
    for (qint32 pnum = 10; pnum <= 19; ++pnum)
        expected.push_back(pnum);
    QCOMPARE(store.recordNumbers(), expected);
    QCOMPARE(title(), QStringLiteral("Record 1"));
    QCOMPARE(countText(), QStringLiteral("1 of 11"));

    search.toggleFilter();
    QVERIFY(!search.filterActive());
    QCOMPARE(title(), QStringLiteral("Record 1"));
    click("Data1_last");
    QCOMPARE(title(), QStringLiteral("Record 40"));
    QCOMPARE(countText(), QStringLiteral("37 of 37"));
}

// A search walks from hit to hit; the record number beside the form follows at the passes of
// events (none here: the scripted port passes none), not at every hit, and shows the record
// the search ends on.
void TstLargeLibraryGui::searchShowsItsRecordAtThePassesOfEvents()
{
    SearchController &search = m_program->search();
    search.window().setSelectedFields({QStringLiteral("Title")});
    search.window().setSearchText(QStringLiteral("Record 3"));
    search.window().setInclusive(true);
    auto *label = m_window->findChild<ClickLabel *>(QStringLiteral("Record_Panel"));
    QVERIFY(label);
    const QString before = label->text();
    QStringList seen;
    const QMetaObject::Connection watch =
        connect(&m_program->store(), &RecordStore::currentChanged, this, [&] { seen << label->text(); });
    search.runSearch();
    disconnect(watch);
    QVERIFY(seen.size() >= 9);
    QCOMPARE(seen.count(before), seen.size());
    // "Record 30" to "Record 39" without 33.
    QCOMPARE(search.foundList().size(), 9);
    const qint32 shown = m_program->store().currentPNum();
    QCOMPARE(title(), QStringLiteral("Record %1").arg(shown));
    QCOMPARE(label->text().trimmed(), QString::number(shown));
}

QTEST_MAIN(TstLargeLibraryGui)
#include "tst_large_library_gui.moc"
