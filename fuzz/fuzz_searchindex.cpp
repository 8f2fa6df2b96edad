// The search index against the scan on arbitrary records and like patterns: every find and
// filter gives the same record numbers with the index as without it.
// Input: parts cut at 0x1F. Part 0: byte 0 chooses the fields (and bit 7 adds an "and not"
// term on the title), the rest is the pattern. Each further part is a record: Title, Keywords
// and Author cut at 0x1E.
#include "FuzzSupport.h"

#include "library/LibraryFile.h"
#include "library/RecordStore.h"

using namespace zitavo;

namespace {

QString textOf(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

QString quotedPattern(const QString &pattern)
{
    QString text = pattern;
    text.replace(u'\'', QStringLiteral("''"));
    return text;
}

// The numbers found, each record shown by the form as it is stored.
QList<qint32> finds(RecordStore &store, const QString &criteria)
{
    QList<qint32> seen;
    for (bool hit = store.findFirst(criteria); hit; hit = store.findNext(criteria)) {
        LiteratureRecord stored;
        FUZZ_CHECK(store.readRecord(store.currentPNum(), stored));
        FUZZ_CHECK(store.form().record().fields == stored.fields);
        seen << store.currentPNum();
    }
    return seen;
}

QList<qint32> filtered(RecordStore &store, const QString &criteria)
{
    const std::optional<Criteria> parsed = Criteria::parse(criteria);
    if (!parsed || !store.applyFilter(*parsed))
        return {-1};
    const std::vector<qint32> &numbers = store.recordNumbers();
    QList<qint32> set(numbers.begin(), numbers.end());
    store.refresh();
    return set;
}

RecordStore &library()
{
    static RecordStore store;
    if (!store.isBound()) {
        const QString path = fuzz::scratchPath(QStringLiteral("index.mdb"));
        FUZZ_CHECK(LibraryFile::create(path, nullptr));
        // Few numbers per chunk: a scan then passes every row while they load, and the index
        // reads only its candidates, so the two ways of reading a hit are compared too.
        store.setNumberChunk(2);
        FUZZ_CHECK(store.bind(path));
    }
    return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArrayView> parts = fuzz::partsOf(fuzz::bytesOf(data, size), 40);
    if (parts.front().isEmpty())
        return 0;
    static const QStringList fields{QStringLiteral("[Title]"), QStringLiteral("[Keywords]"),
                                    QStringLiteral("[Title] & [Keywords]"), QStringLiteral("[Author] & [Title]"),
                                    QStringLiteral("[Author] & [Title] & [Keywords]")};
    const uint8_t choice = uint8_t(parts.front().front());
    QString criteria = fields.at(choice % fields.size()) + QStringLiteral(" like '") +
                       quotedPattern(textOf(parts.front().sliced(1))) + u'\'';
    if (choice & 0x80)
        criteria += QStringLiteral(" and not [Title] like '*a*'");

    RecordStore &store = library();
    FUZZ_CHECK(store.dropSearchIndex());
    FUZZ_CHECK(store.database().exec(QStringLiteral("DELETE FROM Literature")));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QList<QByteArrayView> texts;
        QByteArrayView rest = parts.at(i);
        for (int k = 0; k < 2; ++k) {
            const qsizetype cut = rest.indexOf('\x1e');
            if (cut < 0)
                break;
            texts << rest.first(cut);
            rest = rest.sliced(cut + 1);
        }
        texts << rest;
        LiteratureRecord record;
        record[Field::Title] = textOf(texts.value(0));
        record[Field::Keywords] = textOf(texts.value(1));
        record[Field::Author] = textOf(texts.value(2));
        FUZZ_CHECK(store.insertRecord(record) > 0);
    }
    FUZZ_CHECK(store.refresh());
    const QList<qint32> scanned = finds(store, criteria);
    const QList<qint32> scannedSet = filtered(store, criteria);
    FUZZ_CHECK(store.buildSearchIndex({}) == SearchIndex::Result::Built);
    FUZZ_CHECK(finds(store, criteria) == scanned);
    FUZZ_CHECK(filtered(store, criteria) == scannedSet);
    return 0;
}
