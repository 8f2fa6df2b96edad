#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "gui/output/JournalStyleDialog.h"
#include "gui/output/PrintPanel.h"
#include "gui/output/PrintPreview.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/ProgramSettings.h"
#include "gui/shell/WindowComforts.h"
#include "styles/CslStyleCatalog.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace zitavo;

namespace {
const char formatFile[] = "*** formats ***\r\n*** printer settings ***\r\n-1 \r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\n"
                          "*** output formats ***\r\n"
                          "{\r\nShort\r\n[Au1 & Au2 / Au1 et al.] ([Year])\r\n}\r\n"
                          "{\r\nTitle\r\n[Title]\r\n}\r\n";

const QString kSmithApa = QStringLiteral("Smith, J., & Miller, A. B. (1994). On sand. Journal of Geology, 39(10), 101");
} // namespace

// Journal styles on the real main window: the chooser, the clipboard in three forms, the
// lists as bibliographies and printing, with the installed styles and a scripted port.
class TstJournalStylesGui : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chooseThroughTheChooser();
    void copyRecordAndFoundList();
    void outputListAndPrinting();
    void backToTheFormats();
    void userStyleAppearsAndChoiceIsRemembered();

private:
    void openLibrary();
    // Opens the chooser, types the search and chooses the style with this ID.
    void chooseStyle(const QString &search, const QString &id);
    QString pdfText(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstJournalStylesGui::initTestCase()
{
    if (CslStyleCatalog::findStyle(QStringLiteral("apa")).isEmpty() ||
        CslStyleCatalog::findStyle(QStringLiteral("vancouver")).isEmpty())
        QSKIP("the journal styles are not installed");
}

void TstJournalStylesGui::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("format.for"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(formatFile);
    file.close();
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(path));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("styles")));
    qputenv("ZITAVO_USER_STYLES", QFile::encodeName(m_dir->filePath(QStringLiteral("styles"))));
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
    QPrinter &printer = m_window->printPanel()->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir->filePath(QStringLiteral("out.pdf")));
}

void TstJournalStylesGui::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

void TstJournalStylesGui::openLibrary()
{
    const QString path = m_dir->filePath(QStringLiteral("lib.mdb"));
    {
        QVERIFY(LibraryFile::create(path, nullptr));
        RecordStore store;
        QVERIFY(store.bind(path));
        LiteratureRecord r;
        r[Field::Author] = QStringLiteral("Smith, J., Miller, A.B.");
        r[Field::Title] = QStringLiteral("On sand");
        r[Field::Source] = QStringLiteral("Journal of Geology");
        r[Field::Year] = QStringLiteral("1994");
        r[Field::Issue] = QStringLiteral("39(10)");
        r[Field::Page] = QStringLiteral("101-110");
        QCOMPARE(store.insertRecord(r), 1);
        r[Field::Author] = QStringLiteral("Jones, C.");
        r[Field::Title] = QStringLiteral("On rock");
        r[Field::Year] = QStringLiteral("2001");
        QCOMPARE(store.insertRecord(r), 2);
        r[Field::Author] = QStringLiteral("Adams, D.");
        r[Field::Title] = QStringLiteral("On clay");
        r[Field::Year] = QStringLiteral("2010");
        QCOMPARE(store.insertRecord(r), 3);
    }
    m_port->queueFile(path);
    m_window->action("MnuOpen")->trigger();
    QVERIFY(m_program->store().isBound());
    QVERIFY(m_program->store().findNumber(1));
    m_port->clear();
}

void TstJournalStylesGui::chooseStyle(const QString &search, const QString &id)
{
    m_window->action("MnuJournalStyle")->trigger();
    JournalStyleDialog *dialog = m_window->journalStyleDialog();
    QVERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->searchBox(), search);
    JournalStyleChooser &chooser = m_program->styleChooser();
    QCOMPARE(chooser.search(), search);
    const int row = chooser.rowOf(id);
    QVERIFY2(row >= 0, qPrintable(id));
    dialog->styleList()->setCurrentIndex(chooser.index(row));
    QTest::mouseClick(dialog->chooseButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(chooser.chosen(), id);
}

QString TstJournalStylesGui::pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

void TstJournalStylesGui::chooseThroughTheChooser()
{
    QVERIFY(m_window->action("MnuJournalStyle"));
    QCOMPARE(m_window->action("MnuJournalStyle")->text(), QStringLiteral("Journal style..."));
    openLibrary();
    m_window->action("MnuJournalStyle")->trigger();
    JournalStyleDialog *dialog = m_window->journalStyleDialog();
    QVERIFY(dialog->isVisible());
    JournalStyleChooser &chooser = m_program->styleChooser();
    // The system's independent and dependent styles together.
    QVERIFY2(chooser.rowCount() > 5000, qPrintable(QString::number(chooser.rowCount())));
    // Nothing chosen yet: no way back needed.
    QVERIFY(!dialog->formatsButton()->isEnabled());
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("psychological association 7th"));
    QVERIFY(chooser.rowCount() >= 1);
    QVERIFY(chooser.rowCount() < 20);
    QVERIFY(chooser.rowOf(QStringLiteral("apa")) >= 0);
    // The first match is selected: Enter in the search box chooses it.
    QCOMPARE(dialog->styleList()->currentIndex().row(), 0);
    dialog->styleList()->setCurrentIndex(chooser.index(chooser.rowOf(QStringLiteral("apa"))));
    QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(chooser.chosen(), QStringLiteral("apa"));
    QVERIFY(m_program->citations().hasJournalStyle());
    QVERIFY(m_window->journalStyleLabel()->text().contains(QStringLiteral("American Psychological Association")));
    QVERIFY(m_port->messages().isEmpty());

    // Opened again: the search is empty and the style used last stands on top, selected.
    m_window->action("MnuJournalStyle")->trigger();
    QCOMPARE(dialog->searchBox()->text(), QString());
    QCOMPARE(chooser.idAt(0), QStringLiteral("apa"));
    QCOMPARE(dialog->styleList()->currentIndex().row(), 0);
    QVERIFY(dialog->formatsButton()->isEnabled());
    dialog->reject();
}

void TstJournalStylesGui::copyRecordAndFoundList()
{
    openLibrary();
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    m_window->action("MnuCopy")->trigger();
    QVERIFY2(m_port->plainClipboard().startsWith(kSmithApa), qPrintable(m_port->plainClipboard()));
    QVERIFY2(m_port->htmlClipboard().contains(QStringLiteral("<i>Journal of Geology</i>, <i>39</i>(10)")),
             qPrintable(m_port->htmlClipboard()));
    QVERIFY(m_port->rtfClipboard().contains("{\\i Journal of Geology}, {\\i 39}(10)"));

    // The found list, filled while the style is chosen, copies as one bibliography.
    FoundList &found = m_program->search().foundList();
    for (const qint32 pnum : {2, 3, 1}) {
        QVERIFY(m_program->store().findNumber(pnum));
        m_program->citations().formatCurrentRecord();
        found.add(m_program->citations().citationText(), pnum);
    }
    QVERIFY(dropList(m_window->toolButton("clipboard_button0"), DragList::FoundRegister));
    QStringList lines = m_port->plainClipboard().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Adams, D. (2010). On clay.")));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("Jones, C. (2001). On rock.")));
    QVERIFY(lines.at(2).startsWith(kSmithApa));
    QCOMPARE(m_port->htmlClipboard().count(QStringLiteral("<div class=\"csl-entry\">")), 3);
    QCOMPARE(m_port->htmlClipboard().count(QStringLiteral("<i>")), 6);
    QCOMPARE(m_port->rtfClipboard().count("\\par"), 3);

    // A numeric style numbers in the order the list shows.
    chooseStyle(QStringLiteral("vancouver"), QStringLiteral("vancouver"));
    const QList<qint32> shown = found.pnums();
    QCOMPARE(shown.size(), 3);
    QVERIFY(dropList(m_window->toolButton("clipboard_button0"), DragList::FoundRegister));
    lines = m_port->plainClipboard().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    const QStringList authors{QString(), QStringLiteral("Smith J, Miller AB."), QStringLiteral("Jones C."),
                              QStringLiteral("Adams D.")};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(lines.at(i).startsWith(QStringLiteral("%1. %2").arg(i + 1).arg(authors.at(shown.at(i)))),
                 qPrintable(lines.at(i)));
}

void TstJournalStylesGui::outputListAndPrinting()
{
    openLibrary();
    chooseStyle(QStringLiteral("vancouver"), QStringLiteral("vancouver"));
    ResultLists &lists = m_program->resultLists();
    for (const qint32 pnum : {3, 1}) {
        QVERIFY(m_program->store().findNumber(pnum));
        lists.addCurrentRecordToHits();
    }
    // The hit list dropped on the output list: one bibliography, numbered in the list's order.
    QCOMPARE(lists.dropList(ResultLists::DropTarget::OutText, DragList::HitRegister), 2);
    const QStringList out = lists.outText().split(QStringLiteral("\r\n"));
    QCOMPARE(out.size(), 2);
    QVERIFY2(out.at(0).startsWith(QStringLiteral("1. ")), qPrintable(out.at(0)));
    QVERIFY(out.at(1).startsWith(QStringLiteral("2. ")));
    // A record added on its own starts a line of its own.
    QVERIFY(m_program->store().findNumber(2));
    lists.addCurrentRecordToOutput();
    QVERIFY(lists.outText().endsWith(
        QStringLiteral("\r\n1. Jones C. On rock. Journal of Geology. 2001;39(10):101\u201310.")));

    // Printing the current record prints its entry in the style, preview and page alike.
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    QVERIFY(m_program->store().findNumber(1));
    m_window->toolButton("cmdPrint")->click();
    PrintPanel *panel = m_window->printPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(m_program->citations().citationText().startsWith(kSmithApa));
    QVERIFY(!panel->preview()->lines().isEmpty());
    QVERIFY(panel->preview()->lines().constFirst().text.startsWith(QStringLiteral("Smith, J., & Miller")));
    // Choosing another style while the panel shows redraws it with that style.
    chooseStyle(QStringLiteral("vancouver"), QStringLiteral("vancouver"));
    QVERIFY(panel->preview()->lines().constFirst().text.startsWith(QStringLiteral("1. Smith J, Miller AB.")));
    panel->printButton()->click();
    const QString printed = pdfText(m_dir->filePath(QStringLiteral("out.pdf")));
    QVERIFY2(printed.startsWith(QStringLiteral("1. Smith J, Miller AB. On sand. Journal of Geology.")),
             qPrintable(printed));
    QVERIFY(m_port->messages().isEmpty());
}

void TstJournalStylesGui::backToTheFormats()
{
    openLibrary();
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    m_window->action("MnuJournalStyle")->trigger();
    JournalStyleDialog *dialog = m_window->journalStyleDialog();
    QTest::mouseClick(dialog->formatsButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_program->styleChooser().chosen(), QString());
    QVERIFY(!m_program->citations().hasJournalStyle());
    QCOMPARE(m_window->journalStyleLabel()->text(), QString());
    m_window->action("MnuCopy")->trigger();
    QCOMPARE(m_port->plainClipboard(), QStringLiteral("Smith & Miller (1994)"));
    QCOMPARE(m_port->htmlClipboard(), QString());

    // Picking a format in the format chooser leaves a journal style too.
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    QComboBox *formats = m_window->formatChooser();
    formats->setFocus();
    QTest::keyClick(formats, Qt::Key_Down);
    QCOMPARE(m_program->styleChooser().chosen(), QString());
    m_window->action("MnuCopy")->trigger();
    QCOMPARE(m_port->plainClipboard(), QStringLiteral("On sand"));
}

void TstJournalStylesGui::userStyleAppearsAndChoiceIsRemembered()
{
    openLibrary();
    m_window->action("MnuJournalStyle")->trigger();
    JournalStyleDialog *dialog = m_window->journalStyleDialog();
    QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("style_folder"))
                ->text()
                .contains(m_dir->filePath(QStringLiteral("styles"))));
    const int installed = m_program->styleChooser().rowCount();
    dialog->reject();
    // A style dropped into the user's folder while the program runs: a copy of an installed
    // one under a title of its own.
    QFile system(CslStyleCatalog::findStyle(QStringLiteral("apa")));
    QVERIFY(system.open(QIODevice::ReadOnly));
    QByteArray xml = system.readAll();
    const qsizetype title = xml.indexOf("<title>");
    const qsizetype titleEnd = xml.indexOf("</title>");
    QVERIFY(title > 0 && titleEnd > title);
    xml.replace(title, titleEnd - title, "<title>Zitavo Test Journal");
    QFile own(m_dir->filePath(QStringLiteral("styles/zitavo-test.csl")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(xml);
    own.close();

    m_window->action("MnuJournalStyle")->trigger();
    QCOMPARE(m_program->styleChooser().rowCount(), installed + 1);
    dialog->reject();
    const QString settingsPath = m_dir->filePath(QStringLiteral("settings.ini"));
    ProgramSettings settings(settingsPath);
    m_window->useSettings(&settings);
    chooseStyle(QStringLiteral("zitavo test"), QStringLiteral("zitavo-test"));
    QCOMPARE(m_window->journalStyleLabel()->text(), QStringLiteral("Zitavo Test Journal"));
    m_window->comforts()->saveSettings();
    m_window->useSettings(nullptr);

    ProgramSettings again(settingsPath);
    QCOMPARE(again.journalStyle(), QStringLiteral("zitavo-test"));
    QCOMPARE(again.recentStyles().value(0), QStringLiteral("zitavo-test"));
    // The next run starts with the style chosen.
    JournalStyleChooser &chooser = m_program->styleChooser();
    chooser.useCitationFormats();
    QVERIFY(!m_program->citations().hasJournalStyle());
    m_window->useSettings(&again);
    QCOMPARE(chooser.chosen(), QStringLiteral("zitavo-test"));
    QVERIFY(m_program->citations().hasJournalStyle());
    m_window->useSettings(nullptr);

    // A remembered style that is gone: said once, and the formats stay in use.
    QVERIFY(QFile::remove(own.fileName()));
    chooser.useCitationFormats();
    m_window->useSettings(&again);
    QCOMPARE(m_port->messages().size(), 1);
    QVERIFY(m_port->messageTexts().constFirst().startsWith(QStringLiteral("The journal style could not be used:")));
    QVERIFY(m_port->messageTexts().constFirst().contains(QStringLiteral("zitavo-test")));
    QCOMPARE(chooser.chosen(), QString());
    QVERIFY(!m_program->citations().hasJournalStyle());
    m_window->useSettings(nullptr);
}

QTEST_MAIN(TstJournalStylesGui)
#include "tst_journalstyles_gui.moc"
