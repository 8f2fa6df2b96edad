#include "MainWindowSetup.h"
#include "analysis/DoubletCheck.h"
#include "analysis/DoubletPanel.h"
#include "base/ScriptedPort.h"
#include "search/FoundList.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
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

private:
    void openLibrary(const QList<LiteratureRecord> &records);
    DoubletPanel *panel() const { return m_window->findChild<DoubletPanel *>(QStringLiteral("doublet_frame")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

namespace {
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
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(m_dir->filePath(QStringLiteral("format.for"))));
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
}

void TstAnalysisGui::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

// A new library (its first record is the empty one a new library has) with the records behind it.
void TstAnalysisGui::openLibrary(const QList<LiteratureRecord> &records)
{
    m_port->queueFile(m_dir->filePath(QStringLiteral("lib.mdb")));
    m_window->action(QStringLiteral("MnuCreate"))->trigger();
    RecordStore &store = m_program->store();
    QVERIFY(store.isBound());
    for (const LiteratureRecord &r : records)
        QVERIFY(store.insertRecord(r) > 0);
    QVERIFY(store.refresh());
    m_port->clear();
}

void TstAnalysisGui::menuEntriesNeedALibrary()
{
    QAction *check = m_window->action(QStringLiteral("MnuSort"));
    QAction *statistics = m_window->action(QStringLiteral("MnuStatistic"));
    QVERIFY(check && statistics);
    QCOMPARE(check->text(), QStringLiteral("Check doublets"));
    QCOMPARE(QString(statistics->text()).remove(u'&'), QStringLiteral("Statistics"));
    QVERIFY(!statistics->isEnabled());
    QVERIFY(!m_window->menu(QStringLiteral("MnuAnalyse"))->menuAction()->isEnabled());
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
    const QList<QCheckBox *> boxes = frame->findChildren<QCheckBox *>(QStringLiteral("Check3D5"));
    QCOMPARE(boxes.size(), 6);
    const QStringList captions{"Authors", "Title", "Source", "Issue", "Year", "Page"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(frame->box(i)->property("index").toInt(), i);
        QCOMPARE(frame->box(i)->text(), captions.at(i));
        QCOMPARE(frame->box(i)->isChecked(), i >= 2 && i <= 4);
    }
    QCOMPARE(frame->checkButton()->objectName(), QStringLiteral("Command16"));
    QCOMPARE(frame->checkButton()->text(), QStringLiteral("Check Doublets"));
    QCOMPARE(frame->cancelButton()->objectName(), QStringLiteral("Command17"));
    QCOMPARE(frame->cancelButton()->text(), QStringLiteral("Cancel"));

    QTest::mouseClick(frame->box(5), Qt::LeftButton);
    QVERIFY(m_program->doublets().isBoxChecked(5));
    QTest::mouseClick(frame->cancelButton(), Qt::LeftButton);
    QVERIFY(!frame->isVisible());
    // The boxes keep their states while the program runs.
    m_window->action(QStringLiteral("MnuSort"))->trigger();
    QVERIFY(frame->box(5)->isChecked());
}

void TstAnalysisGui::checkFillsTheFoundList()
{
    openLibrary({article("Nature", "1-5"), article("Nature", "6-9"), article("Cell", "1")});
    FoundList &found = m_program->search().foundList();
    found.add(QStringLiteral("left from a search"), 1);
    m_window->action(QStringLiteral("MnuSort"))->trigger();
    QTest::mouseClick(panel()->checkButton(), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
    QCOMPARE(m_program->activeRegister(), 4);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.text(0), QStringLiteral("Nature121990"));
    QCOMPARE(found.pnums(), (QList<qint32>{3, 2}));
    QCOMPARE(m_program->store().currentPNum(), 1);
    QCOMPARE(m_port->beeps(), 1);
    const QList<ScriptedPort::Call> messages = m_port->messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).text, QStringLiteral(" 1 records might be doublets"));
    QCOMPARE(messages.at(0).title, QStringLiteral("Hey!"));
    QVERIFY(!m_program->status().stopPanelVisible());
}

void TstAnalysisGui::statisticsReport()
{
    openLibrary({article("Nature", "1", "p53; apoptosis"), article("Cell", "2")});
    m_program->search().foundList().add(QStringLiteral("found"), 2);
    QVERIFY(m_program->store().findNumber(3));
    m_window->action(QStringLiteral("MnuStatistic"))->trigger();
    const QList<ScriptedPort::Call> messages = m_port->messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).title, QStringLiteral("Zitavo"));
    QCOMPARE(messages.at(0).buttons, Buttons::Ok);
    const QString path = m_program->store().databasePath();
    QCOMPARE(messages.at(0).text,
             QStringLiteral("File\t%1\r\nStatus\tNormal\r\nSize\t %2 bytes\r\nRecords\t 3 records\r\n\t %3 keywords\r\n"
                            "\t %4 sources\r\n\t 1 records found\r\n\t 0 'hit'-records\r\n")
                 .arg(path)
                 .arg(QFileInfo(path).size())
                 .arg(m_program->registers().keyRegister().size())
                 .arg(m_program->registers().sourceRegister().size()));
    QCOMPARE(m_program->store().currentPNum(), 1);
}

QTEST_MAIN(TstAnalysisGui)
#include "tst_analysis_gui.moc"
