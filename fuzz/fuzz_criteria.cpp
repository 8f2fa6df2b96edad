// Search texts and criteria texts on arbitrary input: the builder, the parser, the compiler and
// the evaluator. A criteria text that parses compiles to SQL made only of our own words with
// every value bound, SQLite accepts it, and it selects the same records as the evaluator.
// Input: byte 0 chooses what the rest is (bit 0: a criteria text; otherwise a search text,
// with bit 1 for "inclusive search"), bytes 1 and 2 choose the search fields, the rest is text.
#include "FuzzSupport.h"

#include "library/CriteriaCompiler.h"
#include "library/CriteriaEvaluator.h"
#include "library/CriteriaParser.h"
#include "search/SearchCriteriaBuilder.h"
#include "search/SearchMessages.h"

#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

using namespace zitavo;

namespace {

// References with NULL and empty fields, letters of several scripts, digits, quotes and U+FEFF.
QList<LiteratureRecord> fixture()
{
    QList<LiteratureRecord> records;
    // Numbers the records 1, 2, 3 and so on in list order, which keeps the list ascending by PNum
    // for the final comparison. Fields not passed here stay null strings.
    auto add = [&](const QString &author, const QString &title, const QString &keywords, const QString &year) {
        LiteratureRecord r;
        r.pnum = qint32(records.size() + 1);
        r[Field::Author] = author;
        r[Field::Title] = title;
        r[Field::Keywords] = keywords;
        r[Field::Year] = year;
        records.append(r);
    };
    add(u"Smith, J., Miller, A.B."_qs, u"Apoptosis in cancer"_qs, u"APOPTOSIS; P53"_qs, u"1990"_qs);
    add(u"Müller, K."_qs, u"Cell cycle [control]"_qs, u"CELL CYCLE"_qs, u"1995a"_qs);
    // A null QString and an empty one differ here: the author and keywords become NULL in the
    // table, the title an empty text.
    add(QString(), u""_qs, QString(), QString());
    add(u"O'Brien"_qs, u"Rock \"and\" roll * ? #"_qs, u""_qs, u"87"_qs);
    add(u"ÅNGSTRÖM"_qs, u"ΟΔΥΣΣΕΥΣ 😀"_qs, u"a\\b"_qs, u" 12 "_qs);
    add(QChar(0xFEFF) + u"Byte-order mark"_qs, QString(QChar(0xFEFF)), QString(2, QChar(0xFEFF)), u"0"_qs);
    // Indexes 3 and 4 are the records with PNum 4 and 5.
    records[3][Field::Source] = u"J. Music"_qs;
    records[3][Field::Page] = u"12-19"_qs;
    records[4][Field::Abstract] = u"line one\r\nline two"_qs;
    return records;
}

// Holds the same references twice, as a list for the evaluator and as an in-memory SQLite table
// for the compiled SQL, so that both can be asked the same question.
class Library {
public:
    Library()
    {
        FUZZ_CHECK(sqlite3_open(":memory:", &m_db) == SQLITE_OK);
        // SQLite keeps functions and collations per connection, so they are registered on the one
        // that select() uses.
        FUZZ_CHECK(registerCriteriaFunctions(m_db));
        FUZZ_CHECK(sqlite3_exec(m_db,
                                "CREATE TABLE Literature (PNum INTEGER PRIMARY KEY AUTOINCREMENT, Author TEXT, "
                                "Title TEXT, Source TEXT, Year TEXT, Issue TEXT, Page TEXT, Keywords TEXT, "
                                "Abstract TEXT, Storage TEXT)",
                                nullptr, nullptr, nullptr) == SQLITE_OK);
        for (const LiteratureRecord &record : records) {
            sqlite3_stmt *st = nullptr;
            // No column list is given, so the values go in by table order: PNum first, then the
            // nine fields. Field i is therefore parameter i + 2, and the order of the record's
            // fields has to match the CREATE TABLE above.
            sqlite3_prepare_v2(m_db, "INSERT INTO Literature VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
            sqlite3_bind_int64(st, 1, record.pnum);
            for (int i = 0; i < kFieldCount; ++i) {
                const QString &text = record.fields[size_t(i)];
                // A parameter left unbound is NULL in SQLite, which carries the null string over
                // as NULL instead of ''.
                if (text.isNull())
                    continue;
                const QByteArray utf8 = text.toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes; utf8 is gone at the end of this
                // pass, before the statement is stepped.
                sqlite3_bind_text(st, i + 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            FUZZ_CHECK(sqlite3_step(st) == SQLITE_DONE);
            sqlite3_finalize(st);
        }
    }

    // Returns the numbers of the matching records in ascending order. A condition that SQLite
    // cannot prepare ends the process, which libFuzzer records as a finding.
    QList<qint32> select(const CriteriaSql &sql) const
    {
        const QByteArray text = ("SELECT PNum FROM Literature WHERE " + sql.where + " ORDER BY PNum").toUtf8();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "SQLite refused the condition: %s\n", sqlite3_errmsg(m_db));
            std::abort();
        }
        // Binds follow the order of the "?" marks, and SQLite counts parameters from 1. Strings
        // are bound as text, any other variant as a 64-bit integer.
        for (int i = 0; i < sql.binds.size(); ++i) {
            const QVariant &v = sql.binds.at(i);
            if (v.typeId() == QMetaType::QString) {
                const QByteArray utf8 = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
        }
        QList<qint32> hits;
        int rc;
        // The loop also stops on an error, so the check below insists on SQLITE_DONE; otherwise a
        // query that broke off would pass as a short result.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            hits.append(qint32(sqlite3_column_int64(st, 0)));
        sqlite3_finalize(st);
        FUZZ_CHECK(rc == SQLITE_DONE);
        return hits;
    }

    const QList<LiteratureRecord> records = fixture();

private:
    sqlite3 *m_db = nullptr;
};

// The SQL holds only the words the compiler writes itself; the values are all "?".
bool onlyOurWords(QString where)
{
    static const QSet<QString> words{u"OR"_qs,          u"AND"_qs,    u"NOT"_qs, u"COLLATE"_qs, u"zitavo_nocase"_qs,
                                     u"zitavo_like"_qs, u"ifnull"_qs, u"PNum"_qs};
    where.remove(u"''"_qs); // ifnull(column, '')
    // With '' taken out, no quote, digit or bracket may remain, so a value written into the SQL
    // fails here. For example, "ifnull(Title, '') = ?" is tested as "ifnull(Title, ) = ?" and
    // passes, while "PNum = 5" fails on the digit.
    static const QRegularExpression allowed(u"^[A-Za-z_ (),?=<>|]*$"_qs);
    if (!allowed.match(where).hasMatch())
        return false;
    static const QRegularExpression word(u"[A-Za-z_]+"_qs);
    for (auto it = word.globalMatch(where); it.hasNext();) {
        const QString w = it.next().captured();
        // The comparison is case-sensitive, and the underscore belongs to a word, so zitavo_like
        // is looked up whole.
        if (!words.contains(w) && !fieldNames().contains(w))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The three leading bytes are required in both modes, though a criteria text makes no use of
    // bytes 1 and 2.
    if (size < 3)
        return 0;
    // Built on the first input that gets this far and shared by later ones; select() only reads
    // from it, so no input affects the next.
    static const Library library;
    const QString text = TextCodec::decode(fuzz::bytesOf(data + 3, size - 3));
    QString criteria = text;
    if ((data[0] & 1) == 0) {
        // Byte 1 gives bits 0 to 7 and byte 2 bits 8 to 15. Bytes 0x05 and 0x01 make 0x0105, which
        // picks list items 0, 2 and 8; bits past the end of the list are ignored.
        const unsigned mask = data[1] | (unsigned(data[2]) << 8);
        QStringList fields;
        for (int i = 0; i < SearchMessages::fieldListItems.size(); ++i)
            if (mask & (1u << i))
                fields.append(SearchMessages::fieldListItems.at(i));
        criteria = buildSearchCriteria(fields, (data[0] & 2) != 0, text);
        // Without a field there is nothing to search in, so the builder must return an empty text.
        // That text still goes through the parser, compiler and evaluator below.
        if (fields.isEmpty())
            FUZZ_CHECK(criteria.isEmpty());
    }

    QString parseError;
    const std::unique_ptr<CriteriaNode> tree = CriteriaParser::parse(criteria, &parseError);
    CriteriaSql sql;
    QString compileError;
    const bool compiled = CriteriaCompiler::compile(criteria, sql, &compileError);
    CriteriaEvaluator evaluator;
    const bool evaluated = evaluator.setCriteria(criteria);
    // Parser, compiler and evaluator each get the text separately and must agree on whether it is
    // valid.
    FUZZ_CHECK(compiled == (tree != nullptr) && evaluated == compiled);
    if (!compiled) {
        FUZZ_CHECK(!parseError.isEmpty() && !compileError.isEmpty());
        return 0;
    }
    FUZZ_CHECK(onlyOurWords(sql.where));
    // The check above leaves no quoted text in the SQL, so every "?" counted is a parameter. A
    // missing bind would otherwise be taken as NULL without an error and merely change the hits.
    FUZZ_CHECK(sql.where.count(u'?') == sql.binds.size());

    QList<qint32> inMemory;
    for (const LiteratureRecord &record : library.records)
        if (evaluator.matches(record))
            inMemory.append(record.pnum);
    // Compares order as well as content: the query sorts by PNum, and the list is walked in
    // ascending PNum.
    FUZZ_CHECK(library.select(sql) == inMemory);
    return 0;
}
