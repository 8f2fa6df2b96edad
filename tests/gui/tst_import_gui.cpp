#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "gui/exchange/AsciiImportPanel.h"
#include "exchange/ExchangeMessages.h"
#include "gui/exchange/FieldImportPanel.h"
#include "exchange/ImportEncodings.h"
#include "gui/library/RecordFormView.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace zitavo;

namespace {
// The last line of the mapping box; the escapes keep "??-" from reading as a trigraph.
const QString kMarker = QStringLiteral("---?\?\?--->");
} // namespace

// The import panels and menu entries on the real main window: a mapping built by clicks on
// the ASCII panel, the field-format modes hiding and showing boxes, the MEDLINE import leaving
// its last record in the form, and an export of the bound set.
class TstImportGui : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void asciiMappingByClicks();
    void asciiCancelAndEmptyMapping();
    void fieldFormatModes();
    void fieldFormatImport();
    void medlineStoresTheLastRecordToo();
    void newMenuEntries();
    void exportWalksTheBoundSet();
    void encodingChosenInPanel();
    void encodingChosenInMenu();

private:
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    AsciiImportPanel *asciiPanel() const { return m_window->findChild<AsciiImportPanel *>(); }
    FieldImportPanel *fieldPanel() const { return m_window->findChild<FieldImportPanel *>(); }
    QString writeFile(const QString &name, const QByteArray &bytes);
    void clickChoice(const QString &entry);
    void openLibrary();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstImportGui::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(m_dir->filePath(QStringLiteral("format.for"))));
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
    openLibrary();
}

void TstImportGui::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

QString TstImportGui::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

void TstImportGui::openLibrary()
{
    m_port->queueFile(m_dir->filePath(QStringLiteral("lib.mdb")));
    m_window->action("MnuCreate")->trigger();
    QVERIFY(widget("fields_panel")->isVisible());
    m_port->clear();
}

void TstImportGui::clickChoice(const QString &entry)
{
    QListWidget *list = asciiPanel()->choiceList();
    const QList<QListWidgetItem *> items = list->findItems(entry, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.constFirst()).center());
}

void TstImportGui::asciiMappingByClicks()
{
    const QString file = writeFile("refs.txt", "T1\r\nA1\r\nx\r\nT2\r\nA2\r\nx\r\nT3\r\n");
    m_port->queueFile(file);
    m_window->action("MnuImport")->trigger();
    QCOMPARE(m_port->fileDialogs().size(), 1);
    QCOMPARE(m_port->fileDialogs()[0].title, ExchangeMessages::asciiImportTitle);
    QCOMPARE(m_port->fileDialogs()[0].filterIndex, 2);
    AsciiImportPanel *panel = asciiPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->objectName(), QStringLiteral("import_frame"));
    QVERIFY(!widget("fields_panel")->isVisible());
    QCOMPARE(panel->choiceList()->count(), 15);
    QCOMPARE(panel->previewBox()->toPlainText(), QStringLiteral("T1\nA1\nx\nT2\nA2\nx\nT3\n"));
    QCOMPARE(panel->mappingBox()->toPlainText(), kMarker);

    clickChoice("Title");
    clickChoice("Author");
    clickChoice("Empty Line");
    QCOMPARE(panel->mappingBox()->toPlainText(), QStringLiteral("Title\nAuthor\nEmpty Line\n") + kMarker);
    QCOMPARE(panel->choiceList()->count(), 12);
    QVERIFY(panel->choiceList()->findItems("Title", Qt::MatchExactly).isEmpty());

    QSignalSpy titles(&m_program->imports(), &ImportCommands::recordPanelTextRequested);
    QTest::mouseClick(panel->importButton(), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(widget("fields_panel")->isVisible());
    QCOMPARE(titles.size(), 3);
    QCOMPARE(titles.last().at(0).toString(), QStringLiteral(" 3"));
    RecordStore &store = m_program->store();
    // The new library's empty record and all three blocks, the last one included.
    QCOMPARE(store.recordCount(), 4);
    QVERIFY(!store.isAdding());
    QCOMPARE(m_program->form().text(Field::Title), QStringLiteral("T3"));
    QCOMPARE(store.currentPNum(), store.recordNumbers().back());
    QCOMPARE(m_program->status().infoText(), QStringLiteral("3 records imported."));
    // No closing message for the plain ASCII import.
    QVERIFY(m_port->messages().isEmpty());
    LiteratureRecord third;
    QVERIFY(store.readRecord(store.recordNumbers().back(), third));
    QCOMPARE(third[Field::Title], QStringLiteral("T3"));
    QCOMPARE(third[Field::Author], QString());
}

void TstImportGui::asciiCancelAndEmptyMapping()
{
    const QString file = writeFile("refs.txt", "T1\r\n");
    m_port->queueFile(file);
    m_window->action("MnuImport")->trigger();
    AsciiImportPanel *panel = asciiPanel();
    QTest::mouseClick(panel->importButton(), Qt::LeftButton);
    QCOMPARE(m_port->messageTexts(), QStringList{ExchangeMessages::emptyMapping});
    QVERIFY(panel->isVisible());
    clickChoice("Title");
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(widget("fields_panel")->isVisible());
    QCOMPARE(m_program->store().recordCount(), 1);
    // Opened again, the mapping starts empty and all 15 entries are back.
    m_port->queueFile(file);
    m_window->action("MnuImport")->trigger();
    QCOMPARE(panel->choiceList()->count(), 15);
    QCOMPARE(panel->mappingBox()->toPlainText(), kMarker);
}

void TstImportGui::fieldFormatModes()
{
    m_port->queueFile(writeFile("fields.txt", "TI: A\r\n"));
    m_window->action("MnuImportFieldFormat")->trigger();
    FieldImportPanel *panel = fieldPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->objectName(), QStringLiteral("import_fields_frame"));
    QVERIFY(!widget("fields_panel")->isVisible());
    QCOMPARE(panel->tagBox(7)->text(), QStringLiteral("MESH:"));
    QCOMPARE(panel->tagLabel(8)->text(), QStringLiteral("as Abstract"));
    QVERIFY(panel->modeButton(0)->isChecked());
    const auto shown = [panel](int box) { return panel->tagBox(box)->isVisible(); };
    for (int box = 0; box < FieldImportPanel::kBoxes; ++box) {
        QCOMPARE(shown(box), box < 3 || box > 5);
        QVERIFY(panel->tagLabel(box)->isVisible());
    }
    QTest::mouseClick(panel->modeButton(2), Qt::LeftButton);
    for (int box = 0; box < FieldImportPanel::kBoxes; ++box)
        QVERIFY(shown(box));
    QTest::mouseClick(panel->modeButton(1), Qt::LeftButton);
    QCOMPARE(m_program->imports().tags().mode, SourceMode::BaLike);
    for (int box = 3; box <= 5; ++box)
        QVERIFY(!shown(box));
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(widget("fields_panel")->isVisible());
    // The mode stays as the user left it.
    m_port->queueFile(m_dir->filePath("fields.txt"));
    m_window->action("MnuImportFieldFormat")->trigger();
    QVERIFY(panel->modeButton(1)->isChecked());
}

void TstImportGui::fieldFormatImport()
{
    m_port->queueFile(writeFile("fields.txt", "T: One\r\nA: X\r\nT: Two\r\nA: Y\r\n"));
    m_window->action("MnuImportFieldFormat")->trigger();
    FieldImportPanel *panel = fieldPanel();
    QTest::mouseClick(panel->modeButton(2), Qt::LeftButton);
    panel->tagBox(0)->clear();
    QTest::keyClicks(panel->tagBox(0), "T: ");
    panel->tagBox(1)->clear();
    QTest::keyClicks(panel->tagBox(1), "A: ");
    QTest::mouseClick(panel->importButton(), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(widget("fields_panel")->isVisible());
    QCOMPARE(m_port->messageTexts(), QStringList{ExchangeMessages::refreshRegisters});
    QCOMPARE(m_program->store().recordCount(), 3);
    QVERIFY(!m_program->form().isChanged());
    QCOMPARE(m_program->form().text(Field::Title), QStringLiteral("Two"));
    QCOMPARE(m_program->form().text(Field::Author), QStringLiteral("Y"));
}

void TstImportGui::medlineStoresTheLastRecordToo()
{
    m_port->queueFile(QStringLiteral(ZITAVO_TEST_DATA "/medline/three-references.txt"));
    m_window->action("MnuMedline")->trigger();
    QCOMPARE(m_port->fileDialogs()[0].title, ExchangeMessages::medlineImportTitle);
    QVERIFY(widget("fields_panel")->isVisible());
    RecordStore &store = m_program->store();
    QCOMPARE(store.recordCount(), 4);
    QVERIFY(!store.isAdding());
    QVERIFY(!m_program->form().isChanged());
    QCOMPARE(store.currentPNum(), 4);
    QCOMPARE(m_program->form().text(Field::Title), QStringLiteral("Third reference, left in the form"));
    QCOMPARE(m_program->form().text(Field::Author), QStringLiteral("Smith-Jones, J.A., Lee, K."));
    QVERIFY(m_port->messageTexts().contains(ExchangeMessages::refreshRegisters));
    QCOMPARE(m_program->status().infoText(), QStringLiteral("3 records imported."));
    // Stored already: leaving asks nothing and keeps it.
    m_port->clear();
    store.moveFirst();
    QVERIFY(m_port->messages().isEmpty());
    QCOMPARE(store.recordCount(), 4);
}

void TstImportGui::newMenuEntries()
{
    QCOMPARE(m_window->action("MnuImportPubMed")->text(), QStringLiteral("PubMed MEDLINE (multiple records)"));
    QCOMPARE(m_window->action("MnuImportRis")->text(), QStringLiteral("RIS *.ris"));
    QCOMPARE(m_window->action("MnuImportBibtex")->text(), QStringLiteral("BibTeX *.bib"));
    QCOMPARE(m_window->action("MnuExportRis")->text(), QStringLiteral("RIS *.ris"));
    QCOMPARE(m_window->action("MnuExportBibtex")->text(), QStringLiteral("BibTeX *.bib"));
    m_port->queueFile(QStringLiteral(ZITAVO_TEST_DATA "/ris/three-references.ris"));
    m_window->action("MnuImportRis")->trigger();
    QCOMPARE(m_port->fileDialogs()[0].filter, ExchangeMessages::risFilter);
    // Every record is stored; the last one is shown.
    RecordStore &store = m_program->store();
    QVERIFY(!store.isAdding());
    QVERIFY(store.recordCount() > 1);
    QCOMPARE(store.currentPNum(), store.recordNumbers().back());
}

void TstImportGui::exportWalksTheBoundSet()
{
    m_port->queueFile(writeFile("refs.txt", "T1\r\nT2\r\n"));
    m_window->action("MnuImport")->trigger();
    clickChoice("Title");
    QTest::mouseClick(asciiPanel()->importButton(), Qt::LeftButton);
    m_program->store().cancelEdits();
    const QString out = m_dir->filePath("download.doc");
    m_port->clear();
    m_port->queueFile(out);
    m_window->action("MnuExpMedline")->trigger();
    QCOMPARE(m_port->fileDialogs()[0].fileName, ExchangeMessages::medlineExportFileName);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("TI: T1\r\n"));
    QVERIFY(text.contains("TI: T2\r\n"));
    QCOMPARE(m_program->store().position(), 0);
}

QTEST_MAIN(TstImportGui)
// The field-format panel reads its file in the encoding chosen in its box; the automatic rule
// would take these Central European bytes for Windows-1252.
void TstImportGui::encodingChosenInPanel()
{
    m_port->queueFile(writeFile("latin2.txt", "TI:\xb3\xf3"
                                              "d\xbc\r\nAU:Wa\xb3\xeasa, L.\r\n"));
    m_window->action("MnuImportFieldFormat")->trigger();
    FieldImportPanel *panel = fieldPanel();
    QComboBox *box = panel->encodingBox();
    QVERIFY(box->isVisible());
    QCOMPARE(box->objectName(), QStringLiteral("ImportEncoding"));
    QCOMPARE(box->currentText(), QStringLiteral("Automatic (UTF-8 if valid, else Windows-1252)"));
    QCOMPARE(box->count(), ImportEncodings::names().size());
    for (const char *name : {"UTF-8", "UTF-16", "Windows-1252", "ISO-8859-2", "GBK", "Shift_JIS"})
        QVERIFY2(box->findText(QString::fromLatin1(name)) > 0, name);
    box->setFocus();
    QTest::keyClicks(box, "ISO-8859-2");
    QCOMPARE(box->currentText(), QStringLiteral("ISO-8859-2"));
    QCOMPARE(m_program->imports().encoding(), QStringLiteral("ISO-8859-2"));
    QTest::mouseClick(panel->importButton(), Qt::LeftButton);
    QCOMPARE(m_program->store().recordCount(), 2);
    LiteratureRecord stored;
    QVERIFY(m_program->store().readRecord(m_program->store().recordNumbers().back(), stored));
    QCOMPARE(stored[Field::Title], QString::fromUtf8("łódź"));
    QCOMPARE(stored[Field::Author], QString::fromUtf8("Wałęsa, L."));
    // The choice stays for the next import, and the ASCII panel shows it too; its preview reads
    // the file in it.
    m_port->queueFile(m_dir->filePath(QStringLiteral("latin2.txt")));
    m_window->action("MnuImport")->trigger();
    QCOMPARE(asciiPanel()->encodingBox()->currentText(), QStringLiteral("ISO-8859-2"));
    QVERIFY(asciiPanel()->previewBox()->toPlainText().startsWith(QString::fromUtf8("TI:łódź")));
    asciiPanel()->encodingBox()->setFocus();
    QTest::keyClick(asciiPanel()->encodingBox(), Qt::Key_Home);
    QCOMPARE(m_program->imports().encoding(), QString());
    QVERIFY(asciiPanel()->previewBox()->toPlainText().startsWith(QString::fromUtf8("TI:³ód¼")));
}

// The imports without a panel take the encoding from the Import menu.
void TstImportGui::encodingChosenInMenu()
{
    QMenu *menu = m_window->findChild<QMenu *>(QStringLiteral("MnuImportEncoding"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("File encoding"));
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), ImportEncodings::names().size());
    QVERIFY(entries.first()->isChecked());
    QAction *gbk = nullptr;
    for (QAction *a : entries)
        if (a->text() == QStringLiteral("GBK"))
            gbk = a;
    QVERIFY(gbk);
    gbk->trigger();
    QVERIFY(gbk->isChecked());
    QVERIFY(!entries.first()->isChecked());
    QCOMPARE(fieldPanel()->encodingBox()->currentText(), QStringLiteral("GBK"));
    m_port->queueFile(writeFile("gbk.ris", QByteArray("TY  - JOUR\r\nTI  - \xd6\xd0\xce\xc4\r\nER  - \r\n")));
    m_window->action("MnuImportRis")->trigger();
    QCOMPARE(m_program->store().recordCount(), 2);
    QCOMPARE(m_program->form().text(Field::Title), QString::fromUtf8("中文"));
}

#include "tst_import_gui.moc"
