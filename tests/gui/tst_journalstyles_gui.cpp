/*
 * Drives a whole program window through its menu actions, buttons and key presses, and checks how
 * the chosen journal style shapes citations that are copied, listed, saved and printed. Before a
 * test function runs, init() builds a temporary folder, a scripted port, the program and the
 * window. The tests then call openLibrary() for three known records and chooseStyle() to pick a
 * style in the dialog as a user would, in that order. Files asked for are queued on the port
 * beforehand, and clipboard contents and messages are read back from it. Printing goes to a PDF in
 * the temporary folder, which pdfText() and pdfFonts() read with command-line tools.
 */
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
#include <QStandardPaths>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace zitavo;

namespace {
// Two output formats, in an order the tests rely on. For record 1 the first gives "Smith & Miller
// (1994)" and the second "On sand", and backToTheFormats() expects to get from one to the other
// with a single Down key.
const char formatFile[] = "*** formats ***\r\n*** printer settings ***\r\n-1 \r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\n"
                          "*** output formats ***\r\n"
                          "{\r\nShort\r\n[Au1 & Au2 / Au1 et al.] ([Year])\r\n}\r\n"
                          "{\r\nTitle\r\n[Title]\r\n}\r\n";

// The opening of record 1's entry in APA. It stops after the first page, ahead of the dash of the
// page range, so it is compared with startsWith() or searched for and not compared as a whole.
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
    void printedBibliographyInItalics();
    void longStyledEntryWraps();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row added here.
    void savedListIsNumberedOnce_data();
    void savedListIsNumberedOnce();
    void recentStylesSetApart();

private:
    // The helpers stay outside the private slots, because Qt Test would run a slot without
    // arguments as a test of its own.
    void openLibrary();
    // Opens the chooser, types the search and chooses the style with this ID.
    void chooseStyle(const QString &search, const QString &id);
    QString pdfText(const QString &path);
    // The names of the fonts the PDF uses, as pdffonts lists them.
    QStringList pdfFonts(const QString &path);
    void fillFoundList(const QList<qint32> &pnums);

    // Members are destroyed in the reverse of this order: the window goes before the program, the
    // program before the port, and the folder with its files last. Keep the order when adding a
    // member that one of the others depends on.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

// A skip in initTestCase() skips all the tests of the class, so a machine without these two styles
// reports a skip and not a row of failures.
void TstJournalStylesGui::initTestCase()
{
    if (CslStyleCatalog::findStyle(QStringLiteral("apa")).isEmpty() ||
        CslStyleCatalog::findStyle(QStringLiteral("vancouver")).isEmpty())
        QSKIP("the journal styles are not installed");
}

// Runs before each test function and each data row, so no record, style choice or output file
// carries over from one to the next. The environment variables outlive a test within the process;
// setting them again here points them at the new folder.
void TstJournalStylesGui::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("format.for"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(formatFile);
    file.close();
    // Both variables have to be set before showMainWindow() below, so that the program started
    // there finds the test's format file and an empty style folder in place of the user's own.
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(path));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("styles")));
    qputenv("ZITAVO_USER_STYLES", QFile::encodeName(m_dir->filePath(QStringLiteral("styles"))));
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
    // Sends the pages to a file, so the tests need no printer and can read back what was printed.
    // The file name is the same for each print: a test has to read the PDF before it prints again.
    QPrinter &printer = m_window->printPanel()->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir->filePath(QStringLiteral("out.pdf")));
}

void TstJournalStylesGui::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

// Writes a library with three records and opens it through the menu. The authors run against the
// record numbers (Adams is 3, Jones 2, Smith 1), so a list sorted by author can be told from one
// in record order. Record 1 is the current one on return.
void TstJournalStylesGui::openLibrary()
{
    const QString path = m_dir->filePath(QStringLiteral("lib.mdb"));
    {
        // The block ends the life of the store that fills the file before the program opens the
        // same file.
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
        // The numbers are checked because the tests look records up by 1, 2 and 3.
        QCOMPARE(store.insertRecord(r), 1);
        // The same record object is filled again, so the source, issue and page set above stay as
        // they are: all three entries cite Journal of Geology, 39(10), 101-110.
        r[Field::Author] = QStringLiteral("Jones, C.");
        r[Field::Title] = QStringLiteral("On rock");
        r[Field::Year] = QStringLiteral("2001");
        QCOMPARE(store.insertRecord(r), 2);
        r[Field::Author] = QStringLiteral("Adams, D.");
        r[Field::Title] = QStringLiteral("On clay");
        r[Field::Year] = QStringLiteral("2010");
        QCOMPARE(store.insertRecord(r), 3);
    }
    // The path has to be queued before the action is triggered, since opening asks the port for a
    // file and takes the queued one as the answer.
    m_port->queueFile(path);
    m_window->action("MnuOpen")->trigger();
    QVERIFY(m_program->store().isBound());
    QVERIFY(m_program->store().findNumber(1));
    // Drops what the opening left on the port, so that later checks for no messages, or for
    // exactly one, count only what the test itself caused.
    m_port->clear();
}

// Goes the user's way through the dialog and not straight to the chooser, so each use also checks
// that the search reaches the list and that the dialog closes on a choice. It can be called
// repeatedly in a test because the dialog opens with an empty search.
void TstJournalStylesGui::chooseStyle(const QString &search, const QString &id)
{
    m_window->action("MnuJournalStyle")->trigger();
    JournalStyleDialog *dialog = m_window->journalStyleDialog();
    QVERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->searchBox(), search);
    JournalStyleChooser &chooser = m_program->styleChooser();
    QCOMPARE(chooser.search(), search);
    // The row is looked up only after the search is typed, as the search changes which rows there
    // are. A result below zero means the style is not among the matches.
    const int row = chooser.rowOf(id);
    QVERIFY2(row >= 0, qPrintable(id));
    dialog->styleList()->setCurrentIndex(chooser.index(row));
    QTest::mouseClick(dialog->chooseButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(chooser.chosen(), id);
}

// Has pdftotext write to its standard output ("-") and turns each run of white space into one
// space, so the places where lines break on the page don't matter to the caller. The result is
// empty if the tool can't be started, fails or takes longer than a minute.
QString TstJournalStylesGui::pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Gives an empty list if pdffonts can't be run or fails, and also for a PDF without fonts. A
// caller that checks that some font is absent must therefore first check that the list isn't
// empty, or the check passes with nothing tested.
QStringList TstJournalStylesGui::pdfFonts(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList names;
    const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // two heading rows, then a font a row, its name first
    for (const QString &row : rows.mid(2))
        names << row.section(u' ', 0, 0);
    return names;
}

// Makes each record current, formats it and adds the text with its number. The text is made in the
// style or format in use at that moment, so choose the style first. The last number given is left
// as the current record.
void TstJournalStylesGui::fillFoundList(const QList<qint32> &pnums)
{
    FoundList &found = m_program->search().foundList();
    for (const qint32 pnum : pnums) {
        QVERIFY(m_program->store().findNumber(pnum));
        m_program->citations().formatCurrentRecord();
        found.add(m_program->citations().citationText(), pnum);
    }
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
    // The search has to cut thousands of rows to a handful that still holds the APA style; the
    // upper limit of 20 catches a search that hardly filters.
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("psychological association 7th"));
    QVERIFY(chooser.rowCount() >= 1);
    QVERIFY(chooser.rowCount() < 20);
    QVERIFY(chooser.rowOf(QStringLiteral("apa")) >= 0);
    // The first match is selected: Enter in the search box chooses it.
    QCOMPARE(dialog->styleList()->currentIndex().row(), 0);
    // The first match need not be the style wanted, so its row is selected before Enter is sent.
    // The key goes to the search box, which shows that Enter there chooses the row selected in the
    // list.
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
    // With a style in use there is now something to go back from, so the button that was disabled
    // at the first opening is enabled.
    QVERIFY(dialog->formatsButton()->isEnabled());
    dialog->reject();
}

void TstJournalStylesGui::copyRecordAndFoundList()
{
    openLibrary();
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    m_window->action("MnuCopy")->trigger();
    QVERIFY2(m_port->plainClipboard().startsWith(kSmithApa), qPrintable(m_port->plainClipboard()));
    // APA sets the journal and the volume in italics as two separate runs, with the comma between
    // them and the issue in plain type. The RTF check below expects the same split.
    QVERIFY2(m_port->htmlClipboard().contains(QStringLiteral("<i>Journal of Geology</i>, <i>39</i>(10)")),
             qPrintable(m_port->htmlClipboard()));
    QVERIFY(m_port->rtfClipboard().contains("{\\i Journal of Geology}, {\\i 39}(10)"));

    // The found list, filled while the style is chosen, copies as one bibliography.
    FoundList &found = m_program->search().foundList();
    // The order 2, 3, 1 is neither that of the numbers nor that of the authors, so the sorted
    // result below can't come about by just keeping the order of adding.
    for (const qint32 pnum : {2, 3, 1}) {
        QVERIFY(m_program->store().findNumber(pnum));
        m_program->citations().formatCurrentRecord();
        found.add(m_program->citations().citationText(), pnum);
    }
    QVERIFY(dropList(m_window->toolButton("clipboard_button0"), DragList::FoundRegister));
    QStringList lines = m_port->plainClipboard().split(QStringLiteral("\r\n"));
    // split() keeps empty parts, so exactly three lines also means that no line break follows the
    // last entry.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Adams, D. (2010). On clay.")));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("Jones, C. (2001). On rock.")));
    QVERIFY(lines.at(2).startsWith(kSmithApa));
    QCOMPARE(m_port->htmlClipboard().count(QStringLiteral("<div class=\"csl-entry\">")), 3);
    // Three entries with two italic runs each, the journal and the volume, make six.
    QCOMPARE(m_port->htmlClipboard().count(QStringLiteral("<i>")), 6);
    // This counts the bare text "\par", which "\pard" contains too, so a paragraph reset written
    // into the RTF would raise the count above three.
    QCOMPARE(m_port->rtfClipboard().count("\\par"), 3);

    // A numeric style numbers in the order the list shows.
    chooseStyle(QStringLiteral("vancouver"), QStringLiteral("vancouver"));
    const QList<qint32> shown = found.pnums();
    QCOMPARE(shown.size(), 3);
    QVERIFY(dropList(m_window->toolButton("clipboard_button0"), DragList::FoundRegister));
    lines = m_port->plainClipboard().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    // Indexed by record number. Numbers start at 1, so the empty string only fills place 0.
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
    // Record 3 goes in before record 1, so numbering by the list's order can be told from
    // numbering by record number.
    for (const qint32 pnum : {3, 1}) {
        QVERIFY(m_program->store().findNumber(pnum));
        lists.addCurrentRecordToHits();
    }
    // The hit list dropped on the output list: one bibliography, numbered in the list's order.
    QCOMPARE(lists.dropList(ResultLists::DropTarget::OutText, DragList::HitRegister), 2);
    // Two parts mean that the text ends without a line break. The record added next therefore has
    // to bring its own break in front, which the "\r\n3. " expected below shows.
    const QStringList out = lists.outText().split(QStringLiteral("\r\n"));
    QCOMPARE(out.size(), 2);
    QVERIFY2(out.at(0).startsWith(QStringLiteral("1. ")), qPrintable(out.at(0)));
    QVERIFY(out.at(1).startsWith(QStringLiteral("2. ")));
    // A record added on its own starts a line of its own.
    QVERIFY(m_program->store().findNumber(2));
    lists.addCurrentRecordToOutput();
    // It joins the bibliography above and goes on with its numbering.
    QVERIFY(lists.outText().endsWith(
        QStringLiteral("\r\n3. Jones C. On rock. Journal of Geology. 2001;39(10):101\u201310.")));

    // Printing the current record prints its entry in the style, preview and page alike.
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    // Makes record 1 current again, as the step above left record 2 in the form and printing takes
    // the current record.
    QVERIFY(m_program->store().findNumber(1));
    m_window->toolButton("cmdPrint")->click();
    PrintPanel *panel = m_window->printPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(m_program->citations().citationText().startsWith(kSmithApa));
    QVERIFY(!panel->preview()->lines().isEmpty());
    QVERIFY(panel->preview()->lines().constFirst().text.startsWith(QStringLiteral("Smith, J., & Miller")));
    // Choosing another style while the panel shows redraws it with that style.
    chooseStyle(QStringLiteral("vancouver"), QStringLiteral("vancouver"));
    // A numeric style numbers a lone entry as well, so the same record now starts with "1. ", and
    // the PDF read below has to start the same way.
    QVERIFY(panel->preview()->lines().constFirst().text.startsWith(QStringLiteral("1. Smith J, Miller AB.")));
    panel->printButton()->click();
    const QString printed = pdfText(m_dir->filePath(QStringLiteral("out.pdf")));
    QVERIFY2(printed.startsWith(QStringLiteral("1. Smith J, Miller AB. On sand. Journal of Geology.")),
             qPrintable(printed));
    QVERIFY(m_port->messages().isEmpty());
}

// Leaves a journal style in the two ways there are here, by the dialog's button and by picking a
// format, and checks by copying that the text comes from the format file again.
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
    // A citation made by a format is copied as plain text alone. The HTML form has to be empty, or
    // a word processor could paste the styled entry of an earlier copy.
    QCOMPARE(m_port->htmlClipboard(), QString());

    // Picking a format in the format chooser leaves a journal style too.
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    QComboBox *formats = m_window->formatChooser();
    // The Down key moves the format chooser from the first format to the second, so the copy below
    // gives the title and not authors and year.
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
    // The number of rows before the new style is added, counted with the search empty. The check
    // below compares with it under the same condition, so it holds however many styles are
    // installed.
    const int installed = m_program->styleChooser().rowCount();
    dialog->reject();
    // A style dropped into the user's folder while the program runs: a copy of an installed
    // one under a title of its own.
    QFile system(CslStyleCatalog::findStyle(QStringLiteral("apa")));
    QVERIFY(system.open(QIODevice::ReadOnly));
    QByteArray xml = system.readAll();
    // The part replaced runs from the opening tag up to the closing tag, which stays in place. The
    // new text therefore brings an opening tag but no closing one, and the XML remains well
    // formed.
    const qsizetype title = xml.indexOf("<title>");
    const qsizetype titleEnd = xml.indexOf("</title>");
    QVERIFY(title > 0 && titleEnd > title);
    xml.replace(title, titleEnd - title, "<title>Zitavo Test Journal");
    // The file name without its ending becomes the style's ID, "zitavo-test", which is what the
    // settings have to remember; the title is only what is searched for and shown.
    QFile own(m_dir->filePath(QStringLiteral("styles/zitavo-test.csl")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(xml);
    own.close();

    // Opening the dialog again is enough for the new file to be found, with no restart: exactly
    // one row more than before.
    m_window->action("MnuJournalStyle")->trigger();
    QCOMPARE(m_program->styleChooser().rowCount(), installed + 1);
    dialog->reject();
    const QString settingsPath = m_dir->filePath(QStringLiteral("settings.ini"));
    ProgramSettings settings(settingsPath);
    // The settings are a local object in the test's folder, while the window lives on until
    // cleanup(). That is why each useSettings() with an object is followed by one with nullptr
    // before the test ends.
    m_window->useSettings(&settings);
    chooseStyle(QStringLiteral("zitavo test"), QStringLiteral("zitavo-test"));
    QCOMPARE(m_window->journalStyleLabel()->text(), QStringLiteral("Zitavo Test Journal"));
    m_window->comforts()->saveSettings();
    m_window->useSettings(nullptr);

    // A second object on the same path, so the checks see what was saved and not what the first
    // object holds in memory.
    ProgramSettings again(settingsPath);
    QCOMPARE(again.journalStyle(), QStringLiteral("zitavo-test"));
    QCOMPARE(again.recentStyles().value(0), QStringLiteral("zitavo-test"));
    // The next run starts with the style chosen.
    JournalStyleChooser &chooser = m_program->styleChooser();
    // Puts the program back to the formats, as at a fresh start, so that a style found after
    // useSettings() can only have come from the settings.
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

void TstJournalStylesGui::printedBibliographyInItalics()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        QSKIP("pdffonts (poppler-utils) is not installed");
    openLibrary();
    const QString pdf = m_dir->filePath(QStringLiteral("out.pdf"));
    // The citation formats print in the plain font alone.
    m_window->toolButton("cmdPrint")->click();
    PrintPanel *panel = m_window->printPanel();
    panel->printButton()->click();
    // The formats' page serves as the reference: the italics found later then come from the style
    // and not from a font the page uses anyway. The check for an empty list comes first, since the
    // loop would pass over no fonts at all.
    QStringList fonts = pdfFonts(pdf);
    QVERIFY2(!fonts.isEmpty(), "no fonts in the PDF");
    for (const QString &font : fonts)
        QVERIFY2(!font.contains(QStringLiteral("Italic")) && !font.contains(QStringLiteral("Oblique")),
                 qPrintable(fonts.join(u' ')));

    // APA: the journal and the volume in italics, on paper and in the preview.
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    m_window->toolButton("cmdPrint")->click();
    QVERIFY(panel->isVisible());
    // Two stretches of the entry are set apart, the journal and the volume; the output list
    // further down has three entries and so six.
    QCOMPARE(panel->preview()->looks().size(), 2);
    panel->printButton()->click();
    fonts = pdfFonts(pdf);
    // Font families name their slanted face either "Italic" or "Oblique", so both words count.
    const auto italic = [](const QStringList &names) {
        return std::any_of(names.begin(), names.end(), [](const QString &n) {
            return n.contains(QStringLiteral("Italic")) || n.contains(QStringLiteral("Oblique"));
        });
    };
    QVERIFY2(italic(fonts), qPrintable(fonts.join(u' ')));
    QVERIFY2(pdfText(pdf).startsWith(kSmithApa), qPrintable(pdfText(pdf)));

    // The output list printed: one bibliography, sorted, its italics kept.
    fillFoundList({1, 3, 2});
    ResultLists &lists = m_program->resultLists();
    QCOMPARE(lists.dropList(ResultLists::DropTarget::OutTab, DragList::FoundRegister), 3);
    m_window->registerPanel()->findChild<QToolButton *>(QStringLiteral("print_register_button"))->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->preview()->looks().size(), 6);
    panel->printButton()->click();
    fonts = pdfFonts(pdf);
    QVERIFY2(italic(fonts), qPrintable(fonts.join(u' ')));
    const QString printed = pdfText(pdf);
    const qsizetype adams = printed.indexOf(QStringLiteral("Adams, D. (2010). On clay. Journal of Geology"));
    const qsizetype jones = printed.indexOf(QStringLiteral("Jones, C. (2001). On rock. Journal of Geology"));
    const qsizetype smith = printed.indexOf(kSmithApa);
    QVERIFY2(adams >= 0 && jones > adams && smith > jones, qPrintable(printed));
    QVERIFY(m_port->messages().isEmpty());
}

// Checks that breaking an entry into lines loses no character and that the italics still lie on
// the right words, in the preview and in the PDF.
void TstJournalStylesGui::longStyledEntryWraps()
{
    openLibrary();
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    // A title long enough to take the journal's name to a later line.
    QString title = QStringLiteral("On sand");
    for (int i = 0; i < 12; ++i)
        title += QStringLiteral(" and gravel %1").arg(i);
    // Set in the form and not in the library: the citation is made from what the form holds.
    m_program->store().form().setText(Field::Title, title);
    m_window->toolButton("cmdPrint")->click();
    PrintPanel *panel = m_window->printPanel();
    QVERIFY(panel->isVisible());
    const QString text = m_program->citations().citationText();
    const QList<PlacedLine> lines = panel->preview()->lines();
    QVERIFY2(lines.size() >= 2, qPrintable(QString::number(lines.size())));
    // The lines are the text in order, each knowing where it starts in it.
    QString joined;
    for (const PlacedLine &line : lines) {
        // If the first line holds n characters, the second must start at n. No character may be
        // dropped at a break, the space included, because the looks count their positions in the
        // whole text.
        QCOMPARE(line.start, joined.size());
        joined += line.text;
    }
    QCOMPARE(joined, text);
    // The italics follow the words onto the later line.
    const QList<CslWriter::Run> looks = panel->preview()->looks();
    QCOMPARE(looks.size(), 2);
    QCOMPARE(text.mid(looks.at(0).start, looks.at(0).length), QStringLiteral("Journal of Geology"));
    // Without this the title could be short enough for the journal to stay on the first line, and
    // the test would no longer cover a run on a later one.
    QVERIFY(looks.at(0).start >= lines.at(1).start);
    panel->printButton()->click();
    QCOMPARE(pdfText(m_dir->filePath(QStringLiteral("out.pdf"))), text.simplified());
}

// One style that numbers its entries and one that doesn't. A second numbering on saving would give
// "1. 1. Adams D.", which the starts of the vancouver row don't match.
void TstJournalStylesGui::savedListIsNumberedOnce_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("starts");
    QTest::newRow("vancouver") << QStringLiteral("vancouver")
                               << QStringList{QStringLiteral("1. Adams D."), QStringLiteral("2. Jones C."),
                                              QStringLiteral("3. Smith J, Miller AB.")};
    QTest::newRow("apa") << QStringLiteral("apa")
                         << QStringList{QStringLiteral("Adams, D. (2010)."), QStringLiteral("Jones, C. (2001)."),
                                        kSmithApa};
}

void TstJournalStylesGui::savedListIsNumberedOnce()
{
    QFETCH(QString, style);
    QFETCH(QStringList, starts);
    openLibrary();
    chooseStyle(style, style);
    // The entries get their text here in the chosen style, so the style has to be chosen first.
    fillFoundList({2, 3, 1});
    // The found list shows its entries sorted by their text.
    QCOMPARE(m_program->search().foundList().pnums(), (QList<qint32>{3, 2, 1}));
    // The save button belongs to the whole register panel, so the found list's tab is made the
    // active one before it is clicked.
    m_program->registers().setActiveRegister(Registers::FoundTab);
    const QString path = m_dir->filePath(QStringLiteral("found.txt"));
    m_port->queueFile(path);
    m_window->registerPanel()->findChild<QToolButton *>(QStringLiteral("save_register_button"))->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Empty parts are skipped, so a line break after the last entry doesn't count as a line of its
    // own.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(starts.at(i)), qPrintable(lines.at(i)));
    QVERIFY(m_port->messages().isEmpty());
}

void TstJournalStylesGui::recentStylesSetApart()
{
    openLibrary();
    // The style chosen last has to come first among the recent ones, so APA is expected in row 0
    // and Vancouver in row 1, with the section of all styles opening at row 2.
    chooseStyle(QStringLiteral("vancouver"), QStringLiteral("vancouver"));
    chooseStyle(QStringLiteral("apa"), QStringLiteral("apa"));
    m_window->action("MnuJournalStyle")->trigger();
    JournalStyleDialog *dialog = m_window->journalStyleDialog();
    QListView *list = dialog->styleList();
    JournalStyleChooser &chooser = m_program->styleChooser();
    QCOMPARE(chooser.idAt(0), QStringLiteral("apa"));
    QCOMPARE(chooser.idAt(1), QStringLiteral("vancouver"));
    QCOMPARE(chooser.data(chooser.index(0), JournalStyleChooser::SectionRole).toString(),
             QStringLiteral("Recently used"));
    QCOMPARE(chooser.data(chooser.index(2), JournalStyleChooser::SectionRole).toString(), QStringLiteral("All styles"));
    // The rows that open a section are taller by their heading; the others all alike.
    const int plain = list->visualRect(chooser.index(1)).height();
    QVERIFY(plain > 0);
    QCOMPARE(list->visualRect(chooser.index(3)).height(), plain);
    QVERIFY(list->visualRect(chooser.index(0)).height() > plain);
    QVERIFY(list->visualRect(chooser.index(2)).height() > plain);
    // QRect::bottom() is the last pixel row inside the rectangle: a row at top 0 and 20 high has
    // its bottom at 19, and the next starts at 20. The heading is thus part of row 2's own height
    // and leaves no gap above it.
    QCOMPARE(list->visualRect(chooser.index(2)).top(), list->visualRect(chooser.index(1)).bottom() + 1);

    // The keys still walk the rows, headings or not.
    QCOMPARE(list->currentIndex().row(), 0);
    // The keys go to the search box, which keeps the focus while the selection moves in the list.
    // From row 1 the next step has to reach row 2 across the heading, not stop at it.
    QTest::keyClick(dialog->searchBox(), Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 1);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 2);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Up);
    QCOMPARE(list->currentIndex().row(), 1);

    // Searching keeps the matching recent style on top, under its heading.
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("vancouver"));
    QCOMPARE(chooser.idAt(0), QStringLiteral("vancouver"));
    QCOMPARE(chooser.data(chooser.index(0), JournalStyleChooser::SectionRole).toString(),
             QStringLiteral("Recently used"));
    // More than two matches, so that below the one recent style there is a row to open the second
    // section.
    QVERIFY(chooser.rowCount() > 2);
    QCOMPARE(chooser.data(chooser.index(1), JournalStyleChooser::SectionRole).toString(), QStringLiteral("All styles"));
    QCOMPARE(list->currentIndex().row(), 0);
    // A search no recent style matches has no headings.
    dialog->searchBox()->clear();
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("geology"));
    QVERIFY(chooser.rowCount() > 0);
    for (int row = 0; row < chooser.rowCount(); ++row)
        QCOMPARE(chooser.data(chooser.index(row), JournalStyleChooser::SectionRole).toString(), QString());
    QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    // Enter takes the selected match without the test naming it; whichever style that is, it has
    // to stand first among the recent ones afterwards.
    QCOMPARE(chooser.chosen(), chooser.recent().constFirst());
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the meta-object code for the class, which is needed because a class with Q_OBJECT is declared in
// a .cpp file here and not in a header.
QTEST_MAIN(TstJournalStylesGui)
#include "tst_journalstyles_gui.moc"
