/*
 * Runs LibraryTable over a real library file and checks which records it lists, in which order,
 * what a quick filter leaves and what its cells say. Before each test a new file with four known
 * records is written; the test then binds a RecordStore to it and puts a table over that store.
 * The table follows the store's bound set, so filtering, refreshing or unbinding the store changes
 * its rows. The last test also reads the database's list of indexes to see what sorting leaves
 * behind in the file.
 */
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "library/SqliteDatabase.h"
#include "shell/LibraryTable.h"
#include "shell/RecordCountText.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

// The rules of the table of the library, without widgets: rows, order, quick filter, cells.
class TstLibraryTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void rowsFollowTheBoundSet();
    void sortsByAColumn_data();
    void sortsByAColumn();
    void quickFilterSearchesFourFields_data();
    void quickFilterSearchesFourFields();
    void refusedFilterKeepsTheRows();
    void cellsShowOneLine();
    void recordCount();
    void sortKeepsItsIndexInTheLibrary();

private:
    // One directory serves the whole test object and is removed with it; the tests keep apart by
    // file name.
    QTemporaryDir m_dir;
    QString m_path;
};

namespace {
LiteratureRecord record(const char *author, const char *year, const char *title, const char *source,
                        const char *keywords = "", const char *abstract = "")
{
    LiteratureRecord r;
    r[Field::Author] = QString::fromUtf8(author);
    r[Field::Year] = QString::fromUtf8(year);
    r[Field::Title] = QString::fromUtf8(title);
    r[Field::Source] = QString::fromUtf8(source);
    r[Field::Keywords] = QString::fromUtf8(keywords);
    r[Field::Abstract] = QString::fromUtf8(abstract);
    return r;
}
} // namespace

void TstLibraryTable::init()
{
    m_path = m_dir.filePath(QStringLiteral("table%1.mdb").arg(QTest::currentTestFunction()));
    // Qt Test calls init() before each data row as well, and currentTestFunction() is the same for
    // all rows of a function. The file of the row before must therefore go first.
    QFile::remove(m_path);
    QVERIFY(LibraryFile::create(m_path, nullptr));
    RecordStore store;
    QVERIFY(store.bind(m_path));
    // The new file holds no records, so the order of insertion fixes the numbers 1 to 4 that the
    // expected rows use.
    for (const LiteratureRecord &r :
         {record("Miller, A.", "1999", "Zebrafish fins", "Dev. Biol.", "regeneration"),           // 1
          record("adams, B.", "2005", "Apoptosis in liver", "J. Hepatol.", "apoptosis; p53"),     // 2
          record("Zorn, C.", "1987", "Cell cycle\r\ncontrol", "Cell", "", "apoptosis only here"), // 3
          record("Brown, D.", "2005", "Rock & roll", "Nature", "music")})                         // 4
        QVERIFY(store.insertRecord(r) > 0);
}

void TstLibraryTable::rowsFollowTheBoundSet()
{
    RecordStore store;
    QVERIFY(store.bind(m_path));
    LibraryTable table(store);
    table.reload();
    QCOMPARE(table.rows(), (std::vector<qint32>{1, 2, 3, 4}));
    // Rows count from 0 and record numbers from 1, so record 3 stands in row 2. A number that is
    // not listed gives -1.
    QCOMPARE(table.rowOf(3), 2);
    QCOMPARE(table.rowOf(99), -1);
    QSignalSpy reset(&table, &LibraryTable::rowsReset);
    QVERIFY(store.applyFilter(*Criteria::parse(QStringLiteral("[Year] like '2005'"))));
    // Only a lower bound: the table may reset more than once for one filter.
    QVERIFY(reset.count() >= 1);
    QCOMPARE(table.rows(), (std::vector<qint32>{2, 4}));
    // Sorted and filtered: only the bound set's records.
    table.sortBy(LibraryTable::Column::Title, true);
    // By title this is "Apoptosis in liver" (2) before "Rock & roll" (4). Sorting must not bring
    // back records 1 and 3, which the filter left out.
    QCOMPARE(table.rows(), (std::vector<qint32>{2, 4}));
    // Unbinding empties the table without a call to reload().
    store.unbind();
    QCOMPARE(table.rowCount(), 0);
}

void TstLibraryTable::sortsByAColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QList<qint32>>("rows");
    // The column is passed as an int and cast back to the enum in sortsByAColumn().
    QTest::newRow("number down") << int(LibraryTable::Column::Number) << false << QList<qint32>{4, 3, 2, 1};
    // Letter case is ignored: "adams" before "Brown".
    QTest::newRow("author") << int(LibraryTable::Column::Author) << true << QList<qint32>{2, 4, 1, 3};
    // Equal years keep the number order.
    QTest::newRow("year") << int(LibraryTable::Column::Year) << true << QList<qint32>{3, 1, 2, 4};
    // Records 2 and 4 are both from 2005 and keep rising numbers even when the years fall. Simply
    // reversing the rising list 3, 1, 2, 4 would give 4, 2, 1, 3 instead.
    QTest::newRow("year down") << int(LibraryTable::Column::Year) << false << QList<qint32>{2, 4, 1, 3};
    QTest::newRow("title") << int(LibraryTable::Column::Title) << true << QList<qint32>{2, 3, 4, 1};
    // The order is Cell (3), Dev. Biol. (1), J. Hepatol. (2), Nature (4).
    QTest::newRow("source") << int(LibraryTable::Column::Source) << true << QList<qint32>{3, 1, 2, 4};
}

void TstLibraryTable::sortsByAColumn()
{
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(QList<qint32>, rows);
    RecordStore store;
    QVERIFY(store.bind(m_path));
    LibraryTable table(store);
    // Sorting is enough to have the rows in place; no reload() comes before it.
    table.sortBy(LibraryTable::Column(column), ascending);
    QCOMPARE(QList<qint32>(table.rows().begin(), table.rows().end()), rows);
    // The current record's row is found in any order.
    for (qsizetype row = 0; row < rows.size(); ++row)
        QCOMPARE(table.rowOf(rows.at(row)), row);
    QCOMPARE(table.rowOf(0), -1);
    QCOMPARE(table.rowOf(99), -1);
}

void TstLibraryTable::quickFilterSearchesFourFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("rows");
    QTest::newRow("empty") << "" << QList<qint32>{1, 2, 3, 4};
    QTest::newRow("author") << "zorn" << QList<qint32>{3};
    // Record 3 has the word in its abstract only and must stay out; record 2 has it in title and
    // keywords.
    QTest::newRow("keywords, not the abstract") << "apoptosis" << QList<qint32>{2};
    // A part of the field is enough, and letter case does not count: the source is "J. Hepatol.".
    QTest::newRow("source") << "hepatol" << QList<qint32>{2};
    // The word "or" joins two searches: record 1 matches by author, record 4 by source.
    QTest::newRow("operator words") << "miller or nature" << QList<qint32>{1, 4};
    QTest::newRow("ampersand and apostrophe") << "rock & roll" << QList<qint32>{4};
    // Nothing matches, yet the text must be accepted: the apostrophe may not break the query.
    QTest::newRow("apostrophe") << "o'neil" << QList<qint32>{};
}

void TstLibraryTable::quickFilterSearchesFourFields()
{
    QFETCH(QString, text);
    QFETCH(QList<qint32>, rows);
    RecordStore store;
    QVERIFY(store.bind(m_path));
    LibraryTable table(store);
    table.reload();
    // True means that the filter was accepted, not that it found something.
    QVERIFY(table.setQuickFilter(text));
    QCOMPARE(QList<qint32>(table.rows().begin(), table.rows().end()), rows);
}

void TstLibraryTable::refusedFilterKeepsTheRows()
{
    RecordStore store;
    QVERIFY(store.bind(m_path));
    LibraryTable table(store);
    QVERIFY(table.setQuickFilter(QStringLiteral("zorn")));
    // The opening bracket has no closing one, so the filter is refused. The text and the rows of
    // the last accepted filter both stay, and so still agree with each other.
    QVERIFY(!table.setQuickFilter(QStringLiteral("[zorn")));
    QCOMPARE(table.quickFilter(), QStringLiteral("zorn"));
    QCOMPARE(table.rows(), (std::vector<qint32>{3}));
}

void TstLibraryTable::cellsShowOneLine()
{
    RecordStore store;
    QVERIFY(store.bind(m_path));
    LibraryTable table(store);
    table.reload();
    QCOMPARE(table.text(2, LibraryTable::Column::Number), QStringLiteral("3"));
    // The title is stored with a carriage return and a line feed between "cycle" and "control";
    // the cell shows one space for the pair.
    QCOMPARE(table.text(2, LibraryTable::Column::Title), QStringLiteral("Cell cycle control"));
    QCOMPARE(table.text(2, LibraryTable::Column::Author), QStringLiteral("Zorn, C."));
    QCOMPARE(table.text(2, LibraryTable::Column::Year), QStringLiteral("1987"));
    QCOMPARE(table.text(2, LibraryTable::Column::Source), QStringLiteral("Cell"));
    // Row 7 is past the four rows and gives an empty text.
    QCOMPARE(table.text(7, LibraryTable::Column::Source), QString());
    // A saved edit shows once the cells are read again.
    LiteratureRecord changed;
    // Reading the record first means that the update gets a complete record 3 in which only the
    // year differs.
    QVERIFY(store.readRecord(3, changed));
    changed[Field::Year] = QStringLiteral("1988");
    QVERIFY(store.updateRecord(changed));
    table.refreshCells();
    QCOMPARE(table.text(2, LibraryTable::Column::Year), QStringLiteral("1988"));
}

void TstLibraryTable::recordCount()
{
    // The first argument is a position counted from 0, so 11 is shown as 12. Thousands are set
    // apart by a space.
    QCOMPARE(recordCountText(11, 3456), QStringLiteral("12 of 3 456"));
    QCOMPARE(recordCountText(0, 1), QStringLiteral("1 of 1"));
    // With 5 records the positions run from 0 to 4. Position 5 is no record, and a dash takes the
    // place of the number.
    QCOMPARE(recordCountText(5, 5), QStringLiteral("- of 5"));
}

namespace {
// Names the sort indexes kept in the library file, read through a store of its own that is opened
// for reading only. A failed bind gives a list with a telling entry, because an empty list would
// look like a library without indexes.
QStringList sortIndexes(const QString &path)
{
    RecordStore store;
    QStringList names;
    if (!store.bind(path, nullptr, true))
        return {QStringLiteral("not bound")};
    // Ordering by name keeps the comparison independent of the order in which the indexes were
    // made. The statement is declared after the store and so is destroyed before it.
    SqliteStatement list = store.database().prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'ZitavoSort%' ORDER BY name"));
    while (list.step())
        names << list.columnText(0);
    return names;
}
} // namespace

void TstLibraryTable::sortKeepsItsIndexInTheLibrary()
{
    {
        // The block ends the life of this store and its table before the file is opened again
        // below.
        RecordStore store;
        QVERIFY(store.bind(m_path));
        LibraryTable table(store);
        table.sortBy(LibraryTable::Column::Year, false);
        table.sortBy(LibraryTable::Column::Source, true);
        // Year is sorted a second time, now in the other direction. The check after the block
        // finds one index for it, not one for each direction.
        table.sortBy(LibraryTable::Column::Year, true);
        QCOMPARE(QList<qint32>(table.rows().begin(), table.rows().end()), (QList<qint32>{3, 1, 2, 4}));
        // The index follows what is written later.
        LiteratureRecord late = record("Early, E.", "1950", "Old", "Arch.");
        QVERIFY(store.insertRecord(late) > 0);
        QVERIFY(store.refresh());
        // The new record gets number 5, and its year 1950 comes before 1987, so it must lead the
        // rows once the store is refreshed.
        QCOMPARE(table.rows().front(), 5);
    }
    QCOMPARE(sortIndexes(m_path), (QStringList{"ZitavoSortSource", "ZitavoSortYear"}));
    // A library opened for reading only sorts all the same, without an index of its own.
    RecordStore reader;
    QVERIFY(reader.bind(m_path, nullptr, true));
    LibraryTable table(reader);
    table.sortBy(LibraryTable::Column::Title, true);
    // Record 5, "Old", falls between "Cell cycle" (3) and "Rock & roll" (4).
    QCOMPARE(QList<qint32>(table.rows().begin(), table.rows().end()), (QList<qint32>{2, 3, 5, 4, 1}));
    // No index for the title has been added: the file is as the block above left it.
    QCOMPARE(sortIndexes(m_path), (QStringList{"ZitavoSortSource", "ZitavoSortYear"}));
}

QTEST_GUILESS_MAIN(TstLibraryTable)
#include "tst_librarytable.moc"
