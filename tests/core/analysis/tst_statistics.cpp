/*
 * Checks the statistics report in two halves: static functions that turn given facts into text,
 * and a Statistics object that gathers those facts from a bound RecordStore. The first half needs
 * no library, so its texts are compared with fixed values. For the second, library() writes small
 * files into a shared temporary folder, and each test binds its own store to them. collect()
 * returns the facts silently, while showStatistics() puts the report into a message that the
 * scripted port records.
 */
#include "analysis/Statistics.h"
#include "base/ScriptedPort.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

// The statistics report: its text byte for byte, the file status of this platform, and the
// facts read from a bound library (filtered count, empty library, first record afterwards).
class TstStatistics : public QObject {
    Q_OBJECT
private slots:
    void reportText();
    void statusText_data();
    void statusText();
    void fileAttributes();
    void reportOfALibrary();
    void filteredAndEmptyLibraries();

private:
    // Gives back an empty string if the file cannot be created or bound. Otherwise the records get
    // PNums from 1 and only a title.
    QString library(const QString &name, int records);
    // One folder serves all tests of this object, so each call of library() needs a file name of
    // its own.
    QTemporaryDir m_dir;
};

QString TstStatistics::library(const QString &name, int records)
{
    const QString path = m_dir.filePath(name);
    // This store lives only while the file is being filled. The batch, declared after it, is
    // destroyed first, and the caller opens the returned path with another store.
    RecordStore store;
    if (!LibraryFile::create(path, nullptr) || !store.bind(path))
        return QString();
    RecordStore::Batch batch(store);
    for (int i = 0; i < records; ++i) {
        LiteratureRecord r;
        r[Field::Title] = QStringLiteral("Title %1").arg(i + 1);
        store.insertRecord(r);
    }
    return path;
}

void TstStatistics::reportText()
{
    Statistics::Facts facts;
    facts.databasePath = QStringLiteral("/home/ann/Literatur/Zellbiologie.mdb");
    facts.attributes = 0;
    facts.size = 102400;
    facts.records = 1234;
    // In the order of the report: keywords, sources, records found, 'hit'-records.
    facts.lists = {5678, 90, 0, 3};
    // Compared as bytes, so the CRLF line ends, the tabs and the blank before each number are all
    // part of the contract.
    QCOMPARE(Statistics::reportText(facts).toUtf8(), QByteArray("File\t/home/ann/Literatur/Zellbiologie.mdb\r\n"
                                                                "Status\tNormal\r\n"
                                                                "Size\t 102400 bytes\r\n"
                                                                "Records\t 1234 records\r\n"
                                                                "\t 5678 keywords\r\n"
                                                                "\t 90 sources\r\n"
                                                                "\t 0 records found\r\n"
                                                                "\t 3 'hit'-records\r\n"));
}

// The values are bit flags: 1 read-only, 2 hidden, 4 system. The words do not keep one order, as 3
// names Hidden first but 5 names Read-Only first, so the texts cannot be built by simply joining
// them.
void TstStatistics::statusText_data()
{
    QTest::addColumn<int>("attributes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Normal";
    QTest::newRow("1") << 1 << "Read-Only";
    QTest::newRow("2") << 2 << "Hidden";
    QTest::newRow("3") << 3 << "Hidden and Read-Only";
    QTest::newRow("4") << 4 << "System";
    QTest::newRow("5") << 5 << "Read-Only and System";
    QTest::newRow("6") << 6 << "Hidden and System";
    QTest::newRow("7") << 7 << "Read-Only, Hidden, and System";
    // 33 is 32 + 1: the archive bit is left out of the text and the read-only bit decides.
    QTest::newRow("read-only with the archive flag") << 33 << "Read-Only";
    QTest::newRow("archive alone") << 32 << "Normal";
    QTest::newRow("another flag") << 8 << "";
    // -1 is what fileAttributes() gives for a missing file. It has all bits set, so it must not be
    // read as 7.
    QTest::newRow("no file") << -1 << "";
}

void TstStatistics::statusText()
{
    QFETCH(int, attributes);
    QFETCH(QString, text);
    QCOMPARE(Statistics::statusText(attributes), text);
}

void TstStatistics::fileAttributes()
{
    const QString plain = library(QStringLiteral("plain.mdb"), 0);
    // The leading dot alone makes the file count as hidden.
    const QString hidden = library(QStringLiteral(".hidden.mdb"), 0);
    QCOMPARE(Statistics::fileAttributes(plain), 0);
    QCOMPARE(Statistics::fileAttributes(hidden), int(Statistics::Hidden));
    // Write permission taken away counts as read-only, also for a user who may write anyway.
    QVERIFY(QFile::setPermissions(plain, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup));
    QVERIFY(QFile::setPermissions(hidden, QFile::ReadOwner | QFile::ReadUser));
    QCOMPARE(Statistics::fileAttributes(plain), int(Statistics::ReadOnly));
    // Both flags together, 1 + 2 = 3.
    QCOMPARE(Statistics::fileAttributes(hidden), Statistics::ReadOnly | Statistics::Hidden);
    QCOMPARE(Statistics::fileAttributes(m_dir.filePath(QStringLiteral("missing.mdb"))), -1);
    QCOMPARE(Statistics::fileAttributes(QString()), -1);
}

void TstStatistics::reportOfALibrary()
{
    const QString path = library(QStringLiteral("Small lib.mdb"), 4);
    ScriptedPort port;
    RecordStore store;
    QVERIFY(store.bind(path));
    // Leaves the first record, so that the check for PNum 1 below shows that the report moved back
    // to it.
    QVERIFY(store.findNumber(3));
    Statistics statistics(store, port);
    // The list counts do not come from the store but from this function, in the same order as in
    // reportText().
    statistics.setListCounts([] { return Statistics::ListCounts{12, 3, 0, 2}; });
    statistics.showStatistics();
    QCOMPARE(store.currentPNum(), 1);
    const QList<ScriptedPort::Call> messages = port.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).title, QStringLiteral("Zitavo"));
    QCOMPARE(messages.at(0).buttons, Buttons::Ok);
    // The size is read from the file, because it depends on how the library was written and cannot
    // be a fixed number.
    QCOMPARE(messages.at(0).text,
             QStringLiteral("File\t%1\r\nStatus\tNormal\r\nSize\t %2 bytes\r\nRecords\t 4 records\r\n"
                            "\t 12 keywords\r\n\t 3 sources\r\n\t 0 records found\r\n"
                            "\t 2 'hit'-records\r\n")
                 .arg(path)
                 .arg(QFileInfo(path).size()));
}

void TstStatistics::filteredAndEmptyLibraries()
{
    ScriptedPort port;
    RecordStore store;
    // Created before a library is bound and kept while the store changes to another one, so
    // collect() has to read the store's state at each call.
    Statistics statistics(store, port);
    QVERIFY(store.bind(library(QStringLiteral("filtered.mdb"), 5)));
    // Of five records, 4 and 5 remain, which gives the count 2 and makes 4 the first record of the
    // set.
    QVERIFY(store.applyFilter(*Criteria::parse(QStringLiteral("PNum > 3"))));
    Statistics::Facts facts = statistics.collect();
    QCOMPARE(facts.records, 2);
    QCOMPARE(store.currentPNum(), 4);
    // No function for the list counts was set here, and the hits are then 0.
    QCOMPARE(facts.lists.hits, 0);

    QVERIFY(store.bind(library(QStringLiteral("empty.mdb"), 0)));
    facts = statistics.collect();
    QCOMPARE(facts.records, 0);
    QVERIFY(Statistics::reportText(facts).contains(QStringLiteral("\r\nRecords\t 0 records\r\n")));
    // Neither call of collect() may open a message; that is left to showStatistics().
    QCOMPARE(port.messages().size(), 0);
}

QTEST_GUILESS_MAIN(TstStatistics)
#include "tst_statistics.moc"
