/*
 * Drives the doublet check, the statistics message and the statistics chart through the menu of a
 * real main window, with a scripted port that answers file dialogs and records message boxes. Qt
 * Test runs init before each test function, which builds a fresh folder, port, program and window,
 * and cleanup after it. Tests then call openLibrary, which creates the library by the menu
 * command; record 1 is therefore the empty one and a test's own records start at number 2. The
 * numbers and counts expected below rest on that offset.
 */
#include "MainWindowSetup.h"
#include "analysis/DoubletCheck.h"
#include "gui/analysis/DoubletPanel.h"
#include "gui/analysis/StatisticsChartWindow.h"
#include "base/ScriptedPort.h"
#include "search/FoundList.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QAbstractBarSeries>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace zitavo;

// The doublet panel and the statistics command on the real main window: the menu entries,
// the six boxes, the check into the found list, and the report's message box.
class TstAnalysisGui : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuEntriesNeedALibrary();
    void panelShowsItsBoxesAndHides();
    void checkFillsTheFoundList();
    void statisticsReport();
    void chartOpensAndExports();
    void chartNeedsALibraryAndClosesWithIt();

private:
    // A QVERIFY that fails in here returns from this helper alone; by default the calling test
    // runs on with the failure already recorded.
    void openLibrary(const QList<LiteratureRecord> &records);
    // Looked up by object name at each call, so it finds the panel while it is hidden too, and
    // gives null when the window has no such child.
    DoubletPanel *panel() const { return m_window->findChild<DoubletPanel *>(QStringLiteral("doublet_frame")); }

    // Declared in order of dependence: members are destroyed from the last to the first, so the
    // window goes before the program, the program before the port and the port before the folder,
    // the same order takeDown uses.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

namespace {
// Issue and year are the same for all articles made here, so two of them with equal sources agree
// in Source, Issue and Year and differ at most in page and keywords.
LiteratureRecord article(const QString &source, const QString &page, const QString &keywords = QString())
{
    LiteratureRecord r;
    r[Field::Source] = source;
    r[Field::Issue] = QStringLiteral("12");
    r[Field::Year] = QStringLiteral("1990");
    r[Field::Page] = page;
    r[Field::Keywords] = keywords;
    return r;
}
} // namespace

void TstAnalysisGui::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Set before the program is made, so that a start-up reading the variable finds a path in this
    // test's own folder. encodeName turns the QString into the bytes the file system uses, as
    // qputenv takes a byte array.
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(m_dir->filePath(QStringLiteral("format.for"))));
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
}

void TstAnalysisGui::cleanup()
{
    // Resetting an empty pointer does nothing, so this also works when init stopped before it had
    // made all four.
    takeDown(m_window, m_program, m_port, m_dir);
}

// A new library (its first record is the empty one a new library has) with the records behind it.
void TstAnalysisGui::openLibrary(const QList<LiteratureRecord> &records)
{
    // The answer must be queued before the command is triggered, because the command asks for the
    // file while trigger() is still running.
    m_port->queueFile(m_dir->filePath(QStringLiteral("lib.mdb")));
    m_window->action(QStringLiteral("MnuCreate"))->trigger();
    RecordStore &store = m_program->store();
    QVERIFY(store.isBound());
    for (const LiteratureRecord &r : records)
        QVERIFY(store.insertRecord(r) > 0);
    // The records were inserted behind the record set that the program already holds; reading it
    // anew brings them in.
    QVERIFY(store.refresh());
    // Forgets the dialog that creating the library asked for, so tests can count messages and
    // dialogs from zero.
    m_port->clear();
}

void TstAnalysisGui::menuEntriesNeedALibrary()
{
    QAction *check = m_window->action(QStringLiteral("MnuSort"));
    QAction *statistics = m_window->action(QStringLiteral("MnuStatistic"));
    QVERIFY(check && statistics);
    QCOMPARE(check->text(), QStringLiteral("Check doublets"));
    // The marker of the mnemonic is taken out first: the words are tested here, not which letter
    // is underlined.
    QCOMPARE(QString(statistics->text()).remove(u'&'), QStringLiteral("Statistics"));
    QVERIFY(!statistics->isEnabled());
    QVERIFY(!m_window->menu(QStringLiteral("MnuAnalyse"))->menuAction()->isEnabled());
    // No records are needed: the library counts as open with just its empty first record.
    openLibrary({});
    QVERIFY(statistics->isEnabled());
    QVERIFY(m_window->menu(QStringLiteral("MnuAnalyse"))->menuAction()->isEnabled());
}

void TstAnalysisGui::panelShowsItsBoxesAndHides()
{
    openLibrary({});
    DoubletPanel *frame = panel();
    QVERIFY(frame);
    QVERIFY(!frame->isVisible());
    m_window->action(QStringLiteral("MnuSort"))->trigger();
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->title(), QStringLiteral("Checking Doublets"));
    QVERIFY(frame->findChild<QLabel *>()->text() == QStringLiteral("Select fields or combination of fields to check:"));
    // The six boxes share one object name and are told apart by their "index" property, which has
    // to agree with the position that box(i) takes.
    const QList<QCheckBox *> boxes = frame->findChildren<QCheckBox *>(QStringLiteral("Check3D5"));
    QCOMPARE(boxes.size(), 6);
    const QStringList captions{"Authors", "Title", "Source", "Issue", "Year", "Page"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(frame->box(i)->property("index").toInt(), i);
        QCOMPARE(frame->box(i)->text(), captions.at(i));
        // Source, Issue and Year (2 to 4) are ticked at first; these are the fields that make up
        // the key "Nature121990" in the next test.
        QCOMPARE(frame->box(i)->isChecked(), i >= 2 && i <= 4);
    }
    QCOMPARE(frame->checkButton()->objectName(), QStringLiteral("Command16"));
    QCOMPARE(frame->checkButton()->text(), QStringLiteral("Check Doublets"));
    QCOMPARE(frame->cancelButton()->objectName(), QStringLiteral("Command17"));
    QCOMPARE(frame->cancelButton()->text(), QStringLiteral("Cancel"));

    QTest::mouseClick(frame->box(5), Qt::LeftButton);
    // Box 5 is Page. The click has to reach the program's doublet check, not just the widget,
    // since the check reads its choice of fields there.
    QVERIFY(m_program->doublets().isBoxChecked(5));
    QTest::mouseClick(frame->cancelButton(), Qt::LeftButton);
    QVERIFY(!frame->isVisible());
    // The boxes keep their states while the program runs.
    m_window->action(QStringLiteral("MnuSort"))->trigger();
    QVERIFY(frame->box(5)->isChecked());
}

void TstAnalysisGui::checkFillsTheFoundList()
{
    // These become records 2, 3 and 4. With the boxes as they stand at first, 2 and 3 match
    // although their pages differ, because Page is not ticked; 4 has another source.
    openLibrary({article("Nature", "1-5"), article("Nature", "6-9"), article("Cell", "1")});
    FoundList &found = m_program->search().foundList();
    // This entry has to disappear: if the check added to the old list, the size below would be 3
    // instead of 2.
    found.add(QStringLiteral("left from a search"), 1);
    m_window->action(QStringLiteral("MnuSort"))->trigger();
    QTest::mouseClick(panel()->checkButton(), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
    QCOMPARE(m_program->activeRegister(), 4);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.text(0), QStringLiteral("Nature121990"));
    // Both records of the pair are listed, the later one first.
    QCOMPARE(found.pnums(), (QList<qint32>{3, 2}));
    QCOMPARE(m_program->store().currentPNum(), 1);
    QCOMPARE(m_port->beeps(), 1);
    const QList<ScriptedPort::Call> messages = m_port->messages();
    QCOMPARE(messages.size(), 1);
    // The message counts one of the two as the doublet of the other, so it says 1 while the list
    // holds 2 entries.
    QCOMPARE(messages.at(0).text, QStringLiteral(" 1 records might be doublets"));
    QCOMPARE(messages.at(0).title, QStringLiteral("Hey!"));
    QVERIFY(!m_program->status().stopPanelVisible());
}

void TstAnalysisGui::statisticsReport()
{
    openLibrary({article("Nature", "1", "p53; apoptosis"), article("Cell", "2")});
    m_program->search().foundList().add(QStringLiteral("found"), 2);
    // Moves away from the first record, so that the last line of this test can tell that the
    // report went back to record 1.
    QVERIFY(m_program->store().findNumber(3));
    m_window->action(QStringLiteral("MnuStatistic"))->trigger();
    const QList<ScriptedPort::Call> messages = m_port->messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).title, QStringLiteral("Zitavo"));
    QCOMPARE(messages.at(0).buttons, Buttons::Ok);
    const QString path = m_program->store().databasePath();
    // Three records are the empty one and the two articles; the one found record is the entry
    // added by hand above. Size and register counts are taken from the file and the registers
    // themselves, so the test does not fix how many entries a new library brings along.
    QCOMPARE(messages.at(0).text,
             QStringLiteral("File\t%1\r\nStatus\tNormal\r\nSize\t %2 bytes\r\nRecords\t 3 records\r\n\t %3 keywords\r\n"
                            "\t %4 sources\r\n\t 1 records found\r\n\t 0 'hit'-records\r\n")
                 .arg(path)
                 .arg(QFileInfo(path).size())
                 .arg(m_program->registers().keyRegister().size())
                 .arg(m_program->registers().sourceRegister().size()));
    QCOMPARE(m_program->store().currentPNum(), 1);
}

namespace {
// The bar heights of the chart a view shows, in the order of the bars.
QList<qreal> barValues(QChartView *view)
{
    QList<qreal> values;
    // A chart with no series, or with more than one, gives an empty list, which then fails the
    // caller's comparison.
    const QList<QAbstractSeries *> series = view->chart()->series();
    if (series.size() != 1)
        return values;
    // The cast is not checked at run time, so the one series must be a bar series. value(0) gives
    // null when it has no bar set, and the loop then adds nothing.
    QBarSet *set = static_cast<QAbstractBarSeries *>(series.at(0))->barSets().value(0);
    for (int i = 0; set && i < set->count(); ++i)
        values.append(set->at(i));
    return values;
}
} // namespace

void TstAnalysisGui::chartOpensAndExports()
{
    // Nature occurs twice and Cell once; p53 occurs twice and apoptosis once. Both charts
    // therefore show the heights 1 and 2, read from the bottom.
    openLibrary({article("Nature", "1", "p53; apoptosis"), article("Cell", "2", "p53"), article("Nature", "3")});
    QVERIFY(m_program->store().findNumber(3));
    QAction *chartAction = m_window->action(QStringLiteral("MnuChart"));
    QVERIFY(chartAction && chartAction->isEnabled());
    chartAction->trigger();
    auto *window = m_window->findChild<StatisticsChartWindow *>(QStringLiteral("chart_window"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Statistics Chart"));
    // The record form stays where it was; no message box.
    QCOMPARE(m_program->store().currentPNum(), 3);
    QVERIFY(m_port->messages().isEmpty());
    // The new library's empty first record has no year: three records of 1990, one without.
    QCOMPARE(window->view(StatisticsChart::Kind::Years)->chart()->title(),
             QStringLiteral("Records per Year (1 without a year)"));
    QCOMPARE(barValues(window->view(StatisticsChart::Kind::Years)), (QList<qreal>{3}));
    // The most frequent at the top: the bars run from the bottom up.
    QCOMPARE(barValues(window->view(StatisticsChart::Kind::Sources)), (QList<qreal>{1, 2}));
    QCOMPARE(barValues(window->view(StatisticsChart::Kind::Keywords)), (QList<qreal>{1, 2}));

    // Each export draws the chart of the open tab into the file the user chose.
    window->tabs()->setCurrentIndex(int(StatisticsChart::Kind::Sources));
    const QString png = m_dir->filePath(QStringLiteral("sources.png"));
    const QString svg = m_dir->filePath(QStringLiteral("sources.svg"));
    // One answer is queued for each click, just before it, so each export gets the file name meant
    // for it.
    m_port->queueFile(png);
    QTest::mouseClick(window->exportButton(StatisticsChart::ImageFormat::Png), Qt::LeftButton);
    m_port->queueFile(svg);
    QTest::mouseClick(window->exportButton(StatisticsChart::ImageFormat::Svg), Qt::LeftButton);
    const QList<ScriptedPort::Call> dialogs = m_port->fileDialogs();
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(dialogs.at(0).title, QStringLiteral("Export Chart"));
    QCOMPARE(QFileInfo(dialogs.at(0).fileName).fileName(), QStringLiteral("sources.png"));
    QCOMPARE(QFileInfo(dialogs.at(1).fileName).fileName(), QStringLiteral("sources.svg"));
    QVERIFY(m_port->messages().isEmpty());
    const QImage image(png);
    // A file that is missing or cannot be read gives an image of size 0 by 0, so this comparison
    // catches that as well.
    QCOMPARE(image.size(), StatisticsChartWindow::kExportSize);
    // Not a blank page: the bars are drawn in their colour.
    bool coloured = false;
    // Looks at one pixel in four in each direction, which is enough to hit a bar wider than that,
    // and stops at the first hit. The colour can be compared exactly because PNG loses nothing.
    for (int y = 0; y < image.height() && !coloured; y += 4)
        for (int x = 0; x < image.width() && !coloured; x += 4)
            coloured = image.pixelColor(x, y) == QColor(0x2f, 0x6f, 0xb0);
    QVERIFY(coloured);
    QSvgRenderer drawing(svg);
    QVERIFY(drawing.isValid());
    QCOMPARE(drawing.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(StatisticsChartWindow::kExportSize)));
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svgText = svgFile.readAll();
    // The title belongs to the Sources tab, so this shows that the open tab was drawn. The search
    // works because the drawing keeps its labels as text rather than as outlines.
    QVERIFY(svgText.contains("Most Frequent Sources"));
    QVERIFY(svgText.contains("Nature"));

    // A file that cannot be written is reported, not passed over.
    m_port->queueFile(m_dir->filePath(QStringLiteral("no/such/folder/years.png")));
    // There were no messages up to here, so the list compared below must hold this one text and
    // nothing else.
    QTest::mouseClick(window->exportButton(StatisticsChart::ImageFormat::Png), Qt::LeftButton);
    QCOMPARE(
        m_port->messageTexts(),
        QStringList{QStringLiteral("The chart could not be written to %1.")
                        .arg(QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("no/such/folder/years.png"))))});
    // Cancelled: nothing written, nothing said.
    m_port->clear();
    // No file is queued after clear(), and the port then answers as a user who cancels. The dialog
    // itself is still counted once.
    QTest::mouseClick(window->exportButton(StatisticsChart::ImageFormat::Svg), Qt::LeftButton);
    QCOMPARE(m_port->fileDialogs().size(), 1);
    QVERIFY(m_port->messages().isEmpty());
}

void TstAnalysisGui::chartNeedsALibraryAndClosesWithIt()
{
    QAction *chartAction = m_window->action(QStringLiteral("MnuChart"));
    QVERIFY(chartAction);
    QCOMPARE(QString(chartAction->text()).remove(u'&'), QStringLiteral("Chart"));
    QVERIFY(!chartAction->isEnabled());
    openLibrary({article("Nature", "1")});
    QVERIFY(chartAction->isEnabled());
    chartAction->trigger();
    auto *window = m_window->findChild<StatisticsChartWindow *>(QStringLiteral("chart_window"));
    QVERIFY(window && window->isVisible());
    m_window->action(QStringLiteral("MnuCloseDatabase"))->trigger();
    // Reads the pointer taken before the library was closed, so this relies on the chart window
    // being hidden and not deleted at once.
    QVERIFY(!window->isVisible());
    QVERIFY(!chartAction->isEnabled());
}

// Makes the application object and runs the private slots as tests. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstAnalysisGui)
#include "tst_analysis_gui.moc"
