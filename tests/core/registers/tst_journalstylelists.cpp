#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "base/TextFile.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"
#include "output/FormatLibrary.h"
#include "registers/Registers.h"
#include "registers/ResultLists.h"
#include "../support/SmallLibrary.h"
#include "ResultListsFixture.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace zitavo;

// The hit, found and output lists under a journal style: a list written to a file, the output
// text and its printout are one bibliography, numbered or sorted as the style says, never a
// row of one-entry bibliographies.
class TstJournalStyleLists : public test::ResultListsFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savedListIsOneBibliography_data();
    void savedListIsOneBibliography();
    void outputTextNumbersOn();
    void outputTextEditedOrRestyledStartsAgain();
    void printedOutputKeepsLooks();
    void listEntriesCarryNoNumber_data();
    void listEntriesCarryNoNumber();

private:
    bool loadStyle(const QString &id);
    QStringList savedLines(bool hits);
};

void TstJournalStyleLists::init()
{
    test::SmallLibrary library(test::threeArticles());
    QVERIFY(library.store);
    buildLists(std::move(library.dir), std::move(library.store));
}

void TstJournalStyleLists::cleanup()
{
    takeDown();
}

bool TstJournalStyleLists::loadStyle(const QString &id)
{
    QString error;
    std::shared_ptr<const JournalStyle> style = JournalStyle::load(id, QString(), &error);
    if (!style)
        return false;
    m_citations->setJournalStyle(std::move(style));
    return true;
}

// The hit or found list written through the save button, read back line by line.
QStringList TstJournalStyleLists::savedLines(bool hits)
{
    m_registers->setActiveRegister(hits ? Registers::HitsTab : Registers::FoundTab);
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    m_port.queueFile(path);
    m_lists->saveActiveList();
    QString text;
    if (!TextFile::read(path, text))
        return {QStringLiteral("<not written>")};
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TstJournalStyleLists::savedListIsOneBibliography_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("hits");
    QTest::addColumn<QList<qint32>>("list");
    QTest::addColumn<QStringList>("starts");
    const QStringList vancouver{QStringLiteral("1. Jones C."), QStringLiteral("2. Adams D."),
                                QStringLiteral("3. Smith J, Miller AB.")};
    // A numeric style numbers 1, 2, 3 in the list's order.
    QTest::newRow("vancouver, hit list") << QStringLiteral("vancouver") << true << QList<qint32>{2, 3, 1} << vancouver;
    QTest::newRow("vancouver, found list")
        << QStringLiteral("vancouver") << false << QList<qint32>{2, 3, 1} << vancouver;
    QTest::newRow("ieee, found list") << QStringLiteral("ieee") << false << QList<qint32>{3, 1}
                                      << QStringList{QStringLiteral("[1] D. Adams,"), QStringLiteral("[2] J. Smith")};
    // An author-date style sorts by author.
    QTest::newRow("apa, hit list") << QStringLiteral("apa") << true << QList<qint32>{2, 3, 1}
                                   << QStringList{QStringLiteral("Adams, D. (2010). On clay."),
                                                  QStringLiteral("Jones, C. (2001). On rock."),
                                                  QStringLiteral("Smith, J., & Miller, A. B. (1994). On sand.")};
    QTest::newRow("records no longer there are left out")
        << QStringLiteral("vancouver") << false << QList<qint32>{99, 3} << QStringList{QStringLiteral("1. Adams D.")};
}

void TstJournalStyleLists::savedListIsOneBibliography()
{
    QFETCH(QString, style);
    QFETCH(bool, hits);
    QFETCH(QList<qint32>, list);
    QFETCH(QStringList, starts);
    if (!loadStyle(style))
        QSKIP("the journal styles are not installed");
    // The lists keep their entries sorted by text: these texts keep the order given.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const qint32 pnum = list.at(i);
        const QString entry = QStringLiteral("entry %1").arg(i);
        if (hits)
            m_lists->hitRegister().add(entry, pnum);
        else
            m_found->add(entry, pnum);
    }
    const QStringList lines = savedLines(hits);
    QCOMPARE(lines.size(), starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(starts.at(i)), qPrintable(lines.at(i)));
    QVERIFY(m_port.messages().isEmpty());

    // Without the style the file has one citation of the template a line, as before.
    m_citations->setJournalStyle(nullptr);
    const QStringList plain = savedLines(hits);
    QCOMPARE(plain.size(), starts.size());
    QVERIFY2(plain.contains(QStringLiteral("On clay")), qPrintable(plain.join(u'|')));
}

void TstJournalStyleLists::outputTextNumbersOn()
{
    if (!loadStyle(QStringLiteral("vancouver")))
        QSKIP("the journal styles are not installed");
    // Records added one by one with the output button: 1, 2, 3, not 1, 1, 1.
    for (const qint32 pnum : {2, 1}) {
        QVERIFY(m_store->findNumber(pnum));
        m_lists->addCurrentRecordToOutput();
    }
    QStringList out = m_lists->outText().split(QStringLiteral("\r\n"));
    QCOMPARE(out.size(), 2);
    QVERIFY2(out.at(0).startsWith(QStringLiteral("1. Jones C. On rock.")), qPrintable(out.at(0)));
    QVERIFY2(out.at(1).startsWith(QStringLiteral("2. Smith J, Miller AB. On sand.")), qPrintable(out.at(1)));
    // A list dropped behind them goes on with the numbering.
    m_lists->hitRegister().add(QStringLiteral("hit"), 3);
    QCOMPARE(m_lists->copyListRecords(ResultLists::DropTarget::OutText, DragList::HitRegister, {3}), 1);
    out = m_lists->outText().split(QStringLiteral("\r\n"));
    QCOMPARE(out.size(), 3);
    QVERIFY2(out.at(2).startsWith(QStringLiteral("3. Adams D. On clay.")), qPrintable(out.at(2)));
    // A record cited again keeps its number, as in any bibliography.
    QVERIFY(m_store->findNumber(2));
    m_lists->addCurrentRecordToOutput();
    QCOMPARE(m_lists->outText().split(QStringLiteral("\r\n")).size(), 4);

    // An author-date style sorts the entries added one by one.
    m_lists->clearOutText();
    QVERIFY(loadStyle(QStringLiteral("apa")));
    for (const qint32 pnum : {1, 3}) {
        QVERIFY(m_store->findNumber(pnum));
        m_lists->addCurrentRecordToOutput();
    }
    out = m_lists->outText().split(QStringLiteral("\r\n"));
    QCOMPARE(out.size(), 2);
    QVERIFY2(out.at(0).startsWith(QStringLiteral("Adams, D. (2010)")), qPrintable(out.at(0)));
    QVERIFY2(out.at(1).startsWith(QStringLiteral("Smith, J., & Miller")), qPrintable(out.at(1)));
}

void TstJournalStyleLists::outputTextEditedOrRestyledStartsAgain()
{
    if (!loadStyle(QStringLiteral("vancouver")))
        QSKIP("the journal styles are not installed");
    QVERIFY(m_store->findNumber(1));
    m_lists->addCurrentRecordToOutput();
    // The user's own words behind the bibliography stay where they are; what comes next is a
    // bibliography of its own below them.
    m_lists->setOutText(m_lists->outText() + QStringLiteral("\r\nSee also:"));
    QVERIFY(m_store->findNumber(2));
    m_lists->addCurrentRecordToOutput();
    QStringList out = m_lists->outText().split(QStringLiteral("\r\n"));
    QCOMPARE(out.size(), 3);
    QVERIFY(out.at(0).startsWith(QStringLiteral("1. Smith J")));
    QCOMPARE(out.at(1), QStringLiteral("See also:"));
    QVERIFY2(out.at(2).startsWith(QStringLiteral("1. Jones C.")), qPrintable(out.at(2)));

    // Another style leaves what is written alone and starts again.
    QVERIFY(loadStyle(QStringLiteral("ieee")));
    QVERIFY(m_store->findNumber(3));
    m_lists->addCurrentRecordToOutput();
    out = m_lists->outText().split(QStringLiteral("\r\n"));
    QCOMPARE(out.size(), 4);
    QVERIFY(out.at(2).startsWith(QStringLiteral("1. Jones C.")));
    QVERIFY2(out.at(3).startsWith(QStringLiteral("[1] D. Adams")), qPrintable(out.at(3)));
}

void TstJournalStyleLists::printedOutputKeepsLooks()
{
    if (!loadStyle(QStringLiteral("apa")))
        QSKIP("the journal styles are not installed");
    m_lists->setOutText(QStringLiteral("Literature:"));
    for (const qint32 pnum : {1, 2})
        m_lists->hitRegister().add(QStringLiteral("hit"), pnum);
    QCOMPARE(m_lists->dropList(ResultLists::DropTarget::OutTab, DragList::HitRegister), 2);
    StyledText styled = m_lists->styledOutText();
    QCOMPARE(styled.text, m_lists->outText());
    // The journal and the volume of each entry in italics; the typed heading plain.
    QCOMPARE(styled.looks.size(), 4);
    for (const CslWriter::Run &look : styled.looks) {
        QVERIFY(look.italic);
        const QString words = styled.text.mid(look.start, look.length);
        QVERIFY2(words == QStringLiteral("Journal of Geology") || words == QStringLiteral("39"), qPrintable(words));
    }
    // An entry the user changed prints plain; the others keep their looks.
    const QString edited = QString(m_lists->outText()).replace(QStringLiteral("On rock"), QStringLiteral("On rocks"));
    m_lists->setOutText(edited);
    styled = m_lists->styledOutText();
    QCOMPARE(styled.looks.size(), 2);
    for (const CslWriter::Run &look : styled.looks)
        QVERIFY(look.start > edited.indexOf(QStringLiteral("Smith")));
    // Emptied, nothing is remembered.
    m_lists->clearOutText();
    m_lists->setOutText(edited);
    QVERIFY(m_lists->styledOutText().looks.isEmpty());
}

void TstJournalStyleLists::listEntriesCarryNoNumber_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("entry");
    // A list of records is no bibliography: no "1." before every line.
    QTest::newRow("vancouver") << QStringLiteral("vancouver")
                               << QStringLiteral("Jones C. On rock. Journal of Geology. 2001;39(10):101\u201310.");
    QTest::newRow("ieee") << QStringLiteral("ieee")
                          << QStringLiteral("C. Jones, \u201cOn rock,\u201d Journal of Geology, vol. 39, no. 10, "
                                            "pp. 101\u2013110, 2001.");
    QTest::newRow("apa") << QStringLiteral("apa")
                         << QStringLiteral("Jones, C. (2001). On rock. Journal of Geology, 39(10), 101\u2013110.");
}

void TstJournalStyleLists::listEntriesCarryNoNumber()
{
    QFETCH(QString, style);
    QFETCH(QString, entry);
    if (!loadStyle(style))
        QSKIP("the journal styles are not installed");
    QVERIFY(m_store->findNumber(2));
    m_lists->addCurrentRecordToHits();
    QCOMPARE(m_lists->hitRegister().size(), 1);
    QCOMPARE(m_lists->hitRegister().text(0), entry);
    // The found list takes its entries the same way.
    QCOMPARE(m_lists->dropList(ResultLists::DropTarget::FoundTab, DragList::HitRegister), 1);
    QCOMPARE(m_found->size(), 1);
    QCOMPARE(m_found->text(0), entry);
    // The record itself, copied or printed, is still its numbered bibliography entry.
    m_citations->formatCurrentRecord();
    QVERIFY2(m_citations->citationText().endsWith(entry), qPrintable(m_citations->citationText()));
}

QTEST_GUILESS_MAIN(TstJournalStyleLists)
#include "tst_journalstylelists.moc"
