/*
 * Fills a temporary library with four records, leaves an unsaved edit on the last one and lets
 * Registers rebuild its keyword register through StoreRecordSource. The entries then show whether
 * that edit was saved before its record was read. A second rebuild under a filter starts from the
 * saved result, so the order of the steps matters.
 */
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "registers/Registers.h"
#include "registers/StoreRecordSource.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

// The rebuild over the record store: the records of the bound set, the save rules of the
// record being left, the position at the end.
class TstStoreRecordSource : public QObject {
    Q_OBJECT
private slots:
    void rebuildCoversBoundSetAndSavesEditsFirst();

private:
    QTemporaryDir m_dir;
};

void TstStoreRecordSource::rebuildCoversBoundSetAndSavesEditsFirst()
{
    const QString path = m_dir.filePath(QStringLiteral("lib.mdb"));
    QString error;
    QVERIFY2(LibraryFile::create(path, &error), qPrintable(error));
    RecordStore store;
    QVERIFY(store.bind(path));
    const QStringList keywords{QStringLiteral("Apoptosis; p53"), QStringLiteral("Cell cycle"),
                               QStringLiteral("p53; Mitosis"), QStringLiteral("Cell cycle; kinase")};
    {
        RecordStore::Batch batch(store);
        for (const QString &k : keywords) {
            LiteratureRecord record;
            record[Field::Keywords] = k;
            record[Field::Source] = QStringLiteral("Nature");
            QVERIFY(store.insertRecord(record, &error) > 0);
        }
    }
    QVERIFY(store.refresh());
    QVERIFY(store.moveLast());
    int leaves = 0;
    // Counts the leaves whose save flag is set on entry and does not change the flag, so the
    // store's own choice stands. One of the four records is edited, hence the count of 1.
    store.setRecordLeaveHandler([&](RecordStore::LeaveReason, bool &save) { leaves += save; });
    store.form().setText(Field::Keywords, QStringLiteral("Cell cycle; Edited"));

    ScriptedPort port;
    StatusModel status;
    Registers registers(port, status);
    StoreRecordSource records(store);
    registers.refreshActiveRegister(records);

    QCOMPARE(leaves, 1);
    // The edit replaced kinase, so EDITED without KINASE shows that the saved text was read. Terms
    // are split at semicolons, put in upper case and merged: p53 stands in two records but once
    // here.
    QCOMPARE(registers.keyRegister().entries(),
             (QStringList{QStringLiteral("APOPTOSIS"), QStringLiteral("CELL CYCLE"), QStringLiteral("EDITED"),
                          QStringLiteral("MITOSIS"), QStringLiteral("P53")}));
    QCOMPARE(store.position(), 0);
    QVERIFY(port.messages().isEmpty());

    // Only the records that a filter lets through.
    QVERIFY(store.applyFilter(*Criteria::parse(QStringLiteral("[Keywords] like '*p53*'"))));
    registers.setActiveRegister(Registers::KeysTab);
    registers.refreshActiveRegister(records);
    // Records 1 and 3 hold p53, so CELL CYCLE and EDITED must go: a rebuild replaces the old
    // entries.
    QCOMPARE(registers.keyRegister().entries(),
             (QStringList{QStringLiteral("APOPTOSIS"), QStringLiteral("MITOSIS"), QStringLiteral("P53")}));
}

QTEST_GUILESS_MAIN(TstStoreRecordSource)
#include "tst_storerecordsource.moc"
