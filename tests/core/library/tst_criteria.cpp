/*
 * Checks the criteria language by running the same text down two paths that must give the same
 * answer. In one, the compiler turns a criterion into an SQL condition with bound values, which an
 * in-memory SQLite table then runs; in the other, an evaluator tests the records directly. A small
 * set of records feeds both, and its ascending numbers let the two hit lists be compared as they
 * are. Further tests take the parts alone: the pattern matcher on UTF-16 and UTF-8 text, the
 * parser's verdicts, and the recognition of a find by record number. Oversized or malformed
 * criteria must be refused with a message, while long but flat ones must run.
 */
#include "library/Criteria.h"
#include "library/CriteriaCompiler.h"
#include "library/CriteriaEvaluator.h"
#include "library/CriteriaParser.h"
#include "library/LikePattern.h"

#include <QtTest>
#include <sqlite3.h>

using namespace zitavo;

using PNums = QList<qint32>;

namespace {

// Six references with NULL and empty fields, non-ASCII names and an apostrophe. A null QString
// is stored as NULL, an empty one as ''.
QList<LiteratureRecord> fixture()
{
    auto make = [](qint32 pnum, const QString &author, const QString &title, const QString &keywords,
                   const QString &year) {
        LiteratureRecord r;
        r.pnum = pnum;
        r[Field::Author] = author;
        r[Field::Title] = title;
        r[Field::Keywords] = keywords;
        r[Field::Year] = year;
        return r;
    };
    // Keep the numbers ascending from 1: memorySelect returns hits in list order, and the SQL side
    // sorts by PNum.
    QList<LiteratureRecord> records{
        make(1, u"Smith, J."_qs, u"Apoptosis in cancer"_qs, u"APOPTOSIS\\P53"_qs, u"1990"_qs),
        make(2, u"Müller, K."_qs, u"Cell cycle control"_qs, u"CELL CYCLE"_qs, u"1995"_qs),
        make(3, u"MILLER, A."_qs, u"p53 and apoptosis"_qs, QString(), u"2001"_qs),
        make(4, QString(), u""_qs, QString(), QString()),
        make(5, u"O'Brien"_qs, u"Rock and roll"_qs, u""_qs, u"1987"_qs),
        make(6, u"ÅNGSTRÖM"_qs, u"ΟΔΥΣΣΕΥΣ"_qs, QString(), QString()),
    };
    // Index 4 is the record with PNum 5, since the list counts from 0.
    records[4][Field::Source] = u"J. Music"_qs;
    records[4][Field::Page] = u"12-19"_qs;
    return records;
}

// An in-memory library with the table Literature and the criteria functions.
class MemoryLibrary {
public:
    MemoryLibrary()
    {
        // Each connection to :memory: has a database of its own, so no test sees another's rows.
        sqlite3_open(":memory:", &m_db);
        // SQL functions belong to one connection, so they must be registered on this one before a
        // compiled condition is prepared.
        registerCriteriaFunctions(m_db);
        exec("CREATE TABLE Literature (PNum INTEGER PRIMARY KEY AUTOINCREMENT, Author TEXT, Title TEXT, "
             "Source TEXT, Year TEXT, Issue TEXT, Page TEXT, Keywords TEXT, Abstract TEXT, Storage TEXT)");
    }
    ~MemoryLibrary() { sqlite3_close(m_db); }

    // On failure QCOMPARE marks the test as failed and returns from exec only; the caller goes on.
    void exec(const char *sql) { QCOMPARE(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK); }

    // Stores the record under its own PNum, which takes precedence over AUTOINCREMENT, so the
    // expected lists can name fixed numbers.
    void insert(const LiteratureRecord &record)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO Literature (PNum, Author, Title, Source, Year, Issue, Page, Keywords, "
                           "Abstract, Storage) VALUES (?,?,?,?,?,?,?,?,?,?)",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, record.pnum);
        // Parameters count from 1 and the first is PNum, so field 0 goes to parameter 2. The
        // column list above must therefore stay in the order of the record's field array.
        for (int i = 0; i < kFieldCount; ++i) {
            const QString &text = record.fields[size_t(i)];
            if (text.isNull()) {
                sqlite3_bind_null(st, i + 2);
            } else {
                const QByteArray utf8 = text.toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes; utf8 is gone at the end of this
                // block, before the statement is stepped.
                sqlite3_bind_text(st, i + 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }

    // The record numbers that the compiled condition selects; false when SQLite refused it.
    bool select(const CriteriaSql &sql, PNums &out, QString *error = nullptr)
    {
        // Only the condition's text is spliced in. Its values stay behind as ? placeholders and
        // are bound below.
        const QByteArray text = ("SELECT PNum FROM Literature WHERE " + sql.where + " ORDER BY PNum").toUtf8();
        sqlite3_stmt *st = nullptr;
        // A failed prepare leaves st null, so this early return has nothing to finalize.
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        for (int i = 0; i < sql.binds.size(); ++i) {
            const QVariant &v = sql.binds[i];
            // Strings are bound as text and anything else as a 64-bit integer. The type matters,
            // because SQLite does not treat the text '3' and the number 3 as equal in general.
            if (v.typeId() == QMetaType::QString) {
                const QByteArray utf8 = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
        }
        int rc;
        // The loop ends on SQLITE_DONE or on an error. A condition that prepared well can still
        // fail here, and out then keeps the rows read so far.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out.append(qint32(sqlite3_column_int64(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return rc == SQLITE_DONE;
    }

    int count()
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT count(*) FROM Literature", -1, &st, nullptr);
        sqlite3_step(st);
        // The value must be read before the statement that owns it is finalized.
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3 *m_db = nullptr;
};

// The in-memory counterpart of MemoryLibrary::select: hits come in the order of the records.
PNums memorySelect(const CriteriaEvaluator &evaluator, const QList<LiteratureRecord> &records)
{
    PNums hits;
    for (const auto &r : records)
        if (evaluator.matches(r))
            hits.append(r.pnum);
    return hits;
}

} // namespace

// QtTest calls the slots in the order declared and runs a test once for each row that the slot of
// the same name with _data adds.
class TstCriteria : public QObject {
    Q_OBJECT
private slots:
    void recordNumber_data();
    void recordNumber();
    void likePattern_data();
    void likePattern();
    void likePatternRejected_data();
    void likePatternRejected();
    void parser_data();
    void parser();
    void sqlAndMemoryAgree_data();
    void sqlAndMemoryAgree();
    void userTextNeverInSql();
    void hostileCriteria_data();
    void hostileCriteria();
    void longChainsRunInSql();
    void hugePatternRuns();
};

void TstCriteria::likePattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("match");
    // The pattern comes before the text in each row. A match always concerns the whole text, so
    // "abc" misses "abcd" unless a star takes the rest.
    auto row = [](const char *name, const QString &p, const QString &t, bool m) { QTest::newRow(name) << p << t << m; };
    row("empty matches empty", u""_qs, u""_qs, true);
    row("empty misses text", u""_qs, u"a"_qs, false);
    row("double star matches empty", u"**"_qs, u""_qs, true);
    row("double star matches all", u"**"_qs, u"anything at all"_qs, true);
    row("star", u"*"_qs, u"x"_qs, true);
    row("literal ignores case", u"abc"_qs, u"ABC"_qs, true);
    row("literal is anchored", u"abc"_qs, u"abcd"_qs, false);
    row("word inside", u"*cell*"_qs, u"Big CELL cycle"_qs, true);
    row("word missing", u"*cell*"_qs, u"cel"_qs, false);
    row("question one char", u"a?c"_qs, u"abc"_qs, true);
    row("question not zero chars", u"a?c"_qs, u"ac"_qs, false);
    row("hash digit", u"19##"_qs, u"1987"_qs, true);
    row("hash not letter", u"19##"_qs, u"19a7"_qs, false);
    row("set", u"[abc]x"_qs, u"Bx"_qs, true);
    row("set misses", u"[abc]x"_qs, u"dx"_qs, false);
    row("range any case", u"[a-f]*"_qs, u"Apple"_qs, true);
    row("range misses", u"[a-f]*"_qs, u"zebra"_qs, false);
    row("capital range takes small", u"[A-Z]#"_qs, u"q7"_qs, true);
    row("negated set", u"[!a-f]*"_qs, u"zebra"_qs, true);
    row("negated set misses", u"[!a-f]*"_qs, u"apple"_qs, false);
    // A dash just before the closing bracket has no upper end and stands for itself.
    row("dash at set end", u"a[x-]"_qs, u"a-"_qs, true);
    row("star in set is literal", u"[*]"_qs, u"*"_qs, true);
    row("star in set not wildcard", u"[*]"_qs, u"a"_qs, false);
    // Inside a set an open bracket is an ordinary member, so [[] is a complete set.
    row("open bracket in set", u"[[]x"_qs, u"[x"_qs, true);
    row("lone closing bracket", u"a]b"_qs, u"A]B"_qs, true);
    row("two words in order", u"*a*b*"_qs, u"xxAyyBzz"_qs, true);
    row("two words reversed", u"*a*b*"_qs, u"xxbyya"_qs, false);
    // The last word is tied to the end: the first ab takes places 0-1, the last 4-5, and the
    // second star takes the ab between them.
    row("anchored end", u"*ab*ab"_qs, u"ababab"_qs, true);
    row("too short for pattern", u"*ab*ab"_qs, u"ab"_qs, false);
    // Both letters need a place of their own, and the text has only one.
    row("star cannot overlap", u"a*a"_qs, u"a"_qs, false);
    // At place 0 "aa" fits and b fails. The match starts at place 1, inside the part already
    // compared, so a search that skipped that part would miss it.
    row("repeated prefix", u"*aab*"_qs, u"aaab"_qs, true);
    // The same with a longer overlap: "abcab" fits at place 0, c stands where d is wanted, and the
    // match starts at place 3.
    row("periodic word", u"*abcabd*"_qs, u"abcabcabd"_qs, true);
    row("wildcard inside word", u"*a?c*"_qs, u"xxabc"_qs, true);
    row("star crosses lines", u"*x*"_qs, u"a\nx"_qs, true);
    // Words in texts longer than a vector of bytes: a word's first and last letters find its places.
    const QString filler = QString(37, u'x');
    row("word at the end of a long text", u"*apoptosis*"_qs, filler + u"APOPTOSIS"_qs, true);
    // Only eight of the nine letters are left at the end, so the search must neither report a hit
    // nor read beyond the text.
    row("word cut short at the end", u"*apoptosis*"_qs, filler + u"apoptosi"_qs, false);
    row("ends of the word without its middle", u"*apoptosis*"_qs, (u"apopXosis a..s "_qs).repeated(6), false);
    row("word behind near misses", u"*apoptosis*"_qs, (u"apopXosis "_qs).repeated(5) + u"ApoptosiS."_qs, true);
    // Fifteen letters p put the capital P at place 15 and the 5 at place 16, on either side of a
    // 16-byte boundary.
    row("two letters across a block edge", u"*p5*"_qs, QString(15, u'p') + u"P5"_qs + filler, true);
    row("two letters never side by side", u"*p5*"_qs, (u"p 5 "_qs).repeated(12), false);
    row("second word only before the first", u"*cell*death*"_qs, filler + u"death of the cell"_qs + filler, false);
    row("second word behind the first", u"*cell*death*"_qs, filler + u"Cell DEATH"_qs + filler, true);
    row("umlaut capitals", u"MÜLLER"_qs, u"müller"_qs, true);
    row("umlaut inside", u"*müller*"_qs, u"Hans MÜLLER"_qs, true);
    // Ü is one QChar but two bytes in UTF-8, so the question mark must take a character, not a
    // byte.
    row("question takes umlaut", u"?ber"_qs, u"Über"_qs, true);
    row("question takes one umlaut only", u"?ber"_qs, u"xÜber"_qs, false);
    row("ascii pattern non-ascii text", u"*ber*"_qs, u"Über"_qs, true);
    row("non-ascii range", u"[ä-ö]"_qs, u"Ö"_qs, true);
    // The text ends in a capital sigma, which has two small forms. The final form in the pattern
    // must count as the same letter.
    row("final sigma", u"*ς"_qs, u"ΟΔΥΣΣΕΥΣ"_qs, true);
    // The emoji is two QChars or four UTF-8 bytes and still counts as one character.
    row("question takes astral char", u"a?b"_qs, u"a😀b"_qs, true);
    // U+212A folds to k, so even a plain ASCII pattern can match text outside ASCII; a shortcut
    // that treats such text as a miss would be wrong.
    row("kelvin sign", u"k"_qs, u"\u212A"_qs, true);
    row("negated ascii set on non-ascii", u"[!a]"_qs, u"ü"_qs, true);
    // Folding ignores case but not accents: ü never equals u.
    row("umlaut never in ascii text", u"*ü*"_qs, u"u ue U"_qs, false);
    row("kelvin in pattern takes ascii", u"\u212A"_qs, u"K"_qs, true);
    row("umlaut set on ascii", u"[ü]"_qs, u"u"_qs, false);
    row("negated umlaut set on ascii", u"[!ü]"_qs, u"u"_qs, true);
    // Each of the first hundred letters looks like the start of the word; the real one is at place
    // 100.
    row("first letter scan over long text", u"*xyz*"_qs, QString(100, u'x') + u"XyZ"_qs, true);
}

// Runs both entry points on the same text. The evaluator and the SQL function would disagree if
// the UTF-16 and UTF-8 results differed.
void TstCriteria::likePattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, match);
    LikePattern p;
    QVERIFY(p.compile(pattern));
    QCOMPARE(p.matches(text), match);
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(p.matchesUtf8(utf8.constData(), size_t(utf8.size())), match);
}

void TstCriteria::likePatternRejected_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("lone open bracket") << u"["_qs;
    QTest::newRow("unclosed set") << u"*[abc*"_qs;
    QTest::newRow("empty set") << u"a[]"_qs;
    // The exclamation mark only negates what follows it, and here nothing does.
    QTest::newRow("empty negated set") << u"[!]"_qs;
    QTest::newRow("descending range") << u"[z-a]"_qs;
}

void TstCriteria::likePatternRejected()
{
    QFETCH(QString, pattern);
    LikePattern p;
    QString error;
    QVERIFY(!p.compile(pattern, &error));
    QVERIFY(!error.isEmpty());
}

void TstCriteria::parser_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<bool>("valid");
    // The criterion also serves as the row's name, so a failure shows the text that caused it.
    auto ok = [](const QString &c) { QTest::newRow(qPrintable(c)) << c << true; };
    auto bad = [](const QString &c) { QTest::newRow(qPrintable(u"bad: "_qs + c)) << c << false; };
    ok(u"[Title] like 'x'"_qs);
    ok(u"Title LIKE 'x'"_qs);
    ok(u"[title] Like \"x\""_qs);
    ok(u"PNum = 17"_qs);
    ok(u"PNum=17"_qs);
    ok(u"PNum = -3"_qs);
    ok(u"pnum <> 3"_qs);
    ok(u"PNum<=3 AND PNum>=1"_qs);
    ok(u"[Author] & [Title] like 'a'"_qs);
    ok(u"not [Title] like 'x'"_qs);
    ok(u"[Title] NOT LIKE 'x'"_qs);
    ok(u"(PNum > 1 and PNum < 5) or PNum = 9"_qs);
    ok(u"NOT NOT PNum = 1"_qs);
    // A doubled apostrophe stands for one inside the quotes.
    ok(u"[Title] = 'it''s'"_qs);
    ok(u"[Year] >= '1990'"_qs);
    ok(u"1 = 1"_qs);
    ok(u"((((PNum = 1))))"_qs);
    ok(u"([Title]) & [Source] like '*'"_qs);
    ok(u"\t[Keywords]\nlike\r'x' "_qs);
    bad(u""_qs);
    bad(u"   "_qs);
    bad(u"[Title]"_qs);
    bad(u"PNum"_qs);
    bad(u"[Titel] like 'x'"_qs);
    bad(u"Foo = 1"_qs);
    // Blanks inside the brackets belong to the name, so this is not the field PNum.
    bad(u"[PNum ] = 1"_qs);
    bad(u"[Title like 'x'"_qs);
    bad(u"[Title] like 'x"_qs);
    bad(u"[Title] like x"_qs);
    bad(u"[Title] like [Author]"_qs);
    bad(u"[Title] like"_qs);
    bad(u"PNum = 'x'"_qs);
    // Fields other than PNum are text and compare only with quoted values; there is no silent
    // conversion.
    bad(u"[Year] = 1990"_qs);
    bad(u"PNum = 1 & 2"_qs);
    bad(u"PNum = 1 and"_qs);
    bad(u"and PNum = 1"_qs);
    bad(u"PNum = = 1"_qs);
    bad(u"PNum == 1"_qs);
    bad(u"PNum = 1 = 1"_qs);
    bad(u"PNum = 1 PNum = 2"_qs);
    bad(u"(PNum = 1"_qs);
    bad(u"PNum = 1)"_qs);
    bad(u"()"_qs);
    // Twenty nines exceed the largest 64-bit integer, about 9.2 * 10^18, and must be refused
    // rather than wrapped.
    bad(u"PNum = 99999999999999999999"_qs);
    bad(u"PNum = 17x"_qs);
    bad(u"PNum = 1.5"_qs);
    bad(u"- PNum = 1"_qs);
    bad(u"not PNum"_qs);
    bad(u"not"_qs);
    bad(u"[Title] & (PNum = 1) like 'x'"_qs);
    bad(u"([Title] like 'a') like 'b'"_qs);
    // The quoting is right but the set is never closed: a bad pattern already fails the
    // compilation, not just the search.
    bad(u"[Title] like '['"_qs);
    bad(u"PNum = 1; DROP TABLE Literature"_qs);
    bad(u"[Title] like '*'; DROP TABLE Literature; --*'"_qs);
    // All of this is one quoted pattern. The lone ] is literal, but [* opens a set without an end.
    bad(u"[Title] like '*] or 1=1 or [*'"_qs);
    bad(u"] or 1=1 or ["_qs);
    bad(u"[Title] like 'o'brien'"_qs);
}

void TstCriteria::parser()
{
    QFETCH(QString, criteria);
    QFETCH(bool, valid);
    QString error;
    CriteriaSql sql;
    QCOMPARE(CriteriaCompiler::compile(criteria, sql, &error), valid);
    // A message goes with a refusal and only with a refusal.
    QCOMPARE(error.isEmpty(), valid);
    CriteriaEvaluator evaluator;
    QCOMPARE(evaluator.setCriteria(criteria), valid);
}

void TstCriteria::sqlAndMemoryAgree_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<PNums>("expected");
    const PNums all{1, 2, 3, 4, 5, 6};
    auto row = [](const QString &c, const PNums &e) { QTest::newRow(qPrintable(c)) << c << e; };
    row(u"[Keywords] like '*apoptosis*'"_qs, {1});
    row(u"[Title] & [Keywords] like '*apoptosis*'"_qs, {1, 3});
    // The joined text of both 1 and 3 contains p53, in the keywords of one and the title of the
    // other, so not removes both.
    row(u"[Title] & [Keywords] like '*apoptosis*' and not [Title] & [Keywords] like '*p53*'"_qs, {});
    // Joining adds no separator: "Apoptosis in cancer" and "APOPTOSIS\P53" meet as
    // "cancerAPOPTOSIS".
    row(u"[Title] & [Keywords] like '*cancerAPOP*'"_qs, {1});
    row(u"[Author] like '*smith*' or [Author] like '*miller*'"_qs, {1, 3});
    row(u"[Author] like 'MÜLLER*'"_qs, {2});
    row(u"[Author] like 'ångström'"_qs, {6});
    row(u"[Title] like 'οδυσσευς'"_qs, {6});
    row(u"[Title] like '*σσ*'"_qs, {6});
    // A pattern that begins with U+FEFF (the byte-order mark's character) keeps it in SQL too.
    row(u"[Title] like '"_qs + QChar(0xFEFF) + u"*'"_qs, {});
    // NULL counts as an empty text. With SQL's own rules the records without keywords would give
    // NULL and drop out.
    row(u"[Keywords] like '**'"_qs, all);
    row(u"[Keywords] like '*'"_qs, all);
    row(u"[Keywords] like ''"_qs, {3, 4, 5, 6});
    row(u"[Title] like ''"_qs, {4});
    row(u"[Year] like '19##'"_qs, {1, 2, 5});
    // The third digit must not be 9, which leaves out 1990 and 1995 and keeps 1987.
    row(u"[Year] like '19[!9]#'"_qs, {5});
    row(u"[Page] like '1[0-9]-##'"_qs, {5});
    row(u"[Source] like 'j. music'"_qs, {5});
    row(u"[Author] like '*''*'"_qs, {5});
    row(u"[Author] & [Title] like '*rock*'"_qs, {5});
    row(u"[Title] not like '*a*'"_qs, {2, 4, 6});
    row(u"PNum like '1'"_qs, {1});
    row(u"PNum & '' like '#'"_qs, all);
    // In a join the number becomes text: "2" and "1995" give "21995".
    row(u"PNum & [Year] like '21995'"_qs, {2});
    row(u"PNum = 3"_qs, {3});
    row(u"PNum=3"_qs, {3});
    row(u"PNum <> 3"_qs, {1, 2, 4, 5, 6});
    row(u"PNum >= 5"_qs, {5, 6});
    row(u"PNum < 2"_qs, {1});
    row(u"PNum = -3"_qs, {});
    row(u"PNum > -3"_qs, all);
    // and binds tighter than or, so this reads PNum = 1 or (PNum = 2 and PNum = 3). Taken from
    // left to right it would select nothing.
    row(u"PNum = 1 or PNum = 2 and PNum = 3"_qs, {1});
    row(u"(PNum = 1 or PNum = 2) and PNum = 2"_qs, {2});
    // not binds tighter than and, so it covers PNum = 1 alone; the next row moves the parenthesis
    // and gets five hits instead of one.
    row(u"not PNum = 1 and PNum < 3"_qs, {2});
    row(u"not (PNum = 1 and PNum < 3)"_qs, {2, 3, 4, 5, 6});
    row(u"PNum = 1 OR NOT PNum < 6"_qs, {1, 6});
    row(u"NOT NOT PNum = 4"_qs, {4});
    row(u"PNum = 3 or [Keywords] like '*p53*'"_qs, {1, 3});
    row(u"[Year] >= '1990'"_qs, {1, 2, 3});
    row(u"[Author] = 'smith, j.'"_qs, {1});
    row(u"[Author] = 'o''brien'"_qs, {5});
    row(u"[Author] = 'müller, k.'"_qs, {2});
    row(u"[Title] = ''"_qs, {4});
    // Only the empty author sorts before b. Case is folded first, or the capital M of MILLER would
    // too, and Å comes after b, not beside a.
    row(u"[Author] < 'b'"_qs, {4});
    row(u"[Year] & [Page] = '198712-19'"_qs, {5});
    row(u"1 = 1"_qs, all);
    row(u"'a' = 'A'"_qs, all);
    // Folded, a comes before b. By raw character codes the small a (97) would be greater than the
    // capital B (66).
    row(u"'a' > 'B'"_qs, {});
}

void TstCriteria::sqlAndMemoryAgree()
{
    QFETCH(QString, criteria);
    QFETCH(PNums, expected);
    const QList<LiteratureRecord> records = fixture();
    MemoryLibrary db;
    for (const auto &r : records)
        db.insert(r);

    CriteriaSql sql;
    QString error;
    QVERIFY2(CriteriaCompiler::compile(criteria, sql, &error), qPrintable(error));
    PNums fromSql;
    // Bad SQL and errors while stepping both end here, with SQLite's own message.
    QVERIFY2(db.select(sql, fromSql, &error), qPrintable(error));
    QCOMPARE(fromSql, expected);

    CriteriaEvaluator evaluator;
    QVERIFY(evaluator.setCriteria(criteria));
    QCOMPARE(memorySelect(evaluator, records), expected);
}

void TstCriteria::userTextNeverInSql()
{
    CriteriaSql sql;
    // The doubled apostrophe keeps the literal open, so everything up to --*' is part of the
    // pattern.
    QVERIFY(CriteriaCompiler::compile(u"[Title] like '*x'') or 1=1 --*' or [Author] = 'DROP'"_qs, sql));
    QVERIFY(!sql.where.contains(u"DROP"_qs));
    QVERIFY(!sql.where.contains(u"1=1"_qs));
    // The values come in the order of their placeholders, with the doubled apostrophe already
    // reduced to one.
    QCOMPARE(sql.binds, (QVariantList{u"*x') or 1=1 --*"_qs, u"DROP"_qs}));
    QCOMPARE(sql.where.count(u'?'), 2);
}

void TstCriteria::hostileCriteria_data()
{
    QTest::addColumn<QString>("criteria");
    // Nesting has a limit, unlike the long run of not in longChainsRunInSql, which must work.
    QTest::newRow("deep parentheses") << QString(10000, u'(') + u"PNum = 1"_qs + QString(10000, u')');
    QTest::newRow("unclosed parentheses") << QString(10000, u'(');
    QTest::newRow("many brackets") << QString(10000, u'[');
    QTest::newRow("bracket pairs") << QString(5000, u'[') + QString(5000, u']');
    QTest::newRow("megabyte of words") << QString(1 << 20, u'a');
    // The count is odd: the first apostrophe opens the text, the others form 524288 escaped pairs,
    // and none is left to close it.
    QTest::newRow("megabyte of apostrophes") << QString((1 << 20) + 1, u'\'');
    QTest::newRow("injection") << u"'; DROP TABLE Literature; --"_qs;
    QTest::newRow("always true") << u"] or 1=1 or ["_qs;
    // 40001 comparisons are refused, while the 9901 in longChainsRunInSql must pass; a new limit
    // has to lie between them.
    QTest::newRow("too many terms") << (u"PNum = 1"_qs + QString(u" or PNum = 1"_qs).repeated(40000));
}

void TstCriteria::hostileCriteria()
{
    QFETCH(QString, criteria);
    MemoryLibrary db;
    db.insert(fixture().front());
    CriteriaSql sql;
    QString error;
    QVERIFY(!CriteriaCompiler::compile(criteria, sql, &error));
    QVERIFY(!error.isEmpty());
    CriteriaEvaluator evaluator;
    QVERIFY(!evaluator.setCriteria(criteria));
    // After a refused criterion the evaluator matches nothing, not even record 1, which the text
    // in the parentheses row would select.
    QVERIFY(!evaluator.matches(fixture().front()));
    QCOMPARE(db.count(), 1);
}

void TstCriteria::longChainsRunInSql()
{
    // Long chains and runs of not stay within SQLite's limits and cost no deep recursion.
    const QList<LiteratureRecord> records = fixture();
    MemoryLibrary db;
    for (const auto &r : records)
        db.insert(r);
    QString ors = u"PNum = 2"_qs;
    // Adds 9900 comparisons, none of which hits a record. Nested one in another they would far
    // exceed SQLite's default expression depth of 1000.
    for (int i = 100; i < 10000; ++i)
        ors += u" or PNum = "_qs + QString::number(i);
    // An odd number of nots equals a single one, so all records but 1 remain. An even number would
    // give {1}.
    const QString nots = u"not "_qs.repeated(10001) + u"PNum = 1"_qs;
    // Joins 2001 copies of the title; one of them containing the words is enough.
    const QString joins = u"[Title]"_qs + u" & [Title]"_qs.repeated(2000) + u" like '*rock and roll*'"_qs;
    const QList<std::pair<QString, PNums>> cases{{ors, {2}}, {nots, {2, 3, 4, 5, 6}}, {joins, {5}}};
    for (const auto &[criteria, expected] : cases) {
        CriteriaSql sql;
        QString error;
        QVERIFY2(CriteriaCompiler::compile(criteria, sql, &error), qPrintable(error));
        PNums hits;
        QVERIFY2(db.select(sql, hits, &error), qPrintable(error));
        QCOMPARE(hits, expected);
        CriteriaEvaluator evaluator;
        QVERIFY(evaluator.setCriteria(criteria));
        QCOMPARE(memorySelect(evaluator, records), expected);
    }
}

void TstCriteria::hugePatternRuns()
{
    MemoryLibrary db;
    LiteratureRecord big;
    big.pnum = 1;
    // The worst case for a plain search: nearly every place fits 262144 letters of the pattern
    // before it fails, which makes tens of billions of comparisons. The b at the very end decides.
    big[Field::Abstract] = QString(1 << 19, u'a') + u"b"_qs;
    db.insert(big);
    // The second record has no abstract, so it must stay out of the first two results; its short
    // title serves the third.
    db.insert(fixture()[1]);
    // The patterns hold more than 262144 characters, beyond the 50000 bytes SQLite's built-in LIKE
    // accepts by default. The third is also longer than either title.
    const QList<std::pair<QString, PNums>> cases{
        {u"[Abstract] like '*"_qs + QString(1 << 18, u'a') + u"b*'"_qs, {1}},
        {u"[Abstract] like '*"_qs + QString(1 << 18, u'a') + u"c*'"_qs, {}},
        {u"[Title] like '*"_qs + QString(1 << 20, u'x') + u"*'"_qs, {}},
    };
    for (const auto &[criteria, expected] : cases) {
        CriteriaSql sql;
        QVERIFY(CriteriaCompiler::compile(criteria, sql));
        PNums hits;
        QVERIFY(db.select(sql, hits));
        QCOMPARE(hits, expected);
    }
}

void TstCriteria::recordNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number"); // -1: not a find by number
    QTest::newRow("spaced") << "PNum = 12" << qint64(12);
    QTest::newRow("bracketed, tight") << "[PNum]=12" << qint64(12);
    QTest::newRow("lower case") << "pnum = 7" << qint64(7);
    QTest::newRow("parenthesized") << "(PNum = 5)" << qint64(5);
    // The number is reported whole even though a record's own pnum has only 32 bits; cut down, it
    // could name a wrong record.
    QTest::newRow("beyond 32 bits") << "PNum = 99999999999" << qint64(99999999999);
    // A negative number is still a find by number, distinct from the -1 that marks "none" in this
    // table.
    QTest::newRow("negative") << "PNum = -3" << qint64(-3);
    QTest::newRow("two numbers") << "PNum = 1 or PNum = 2" << qint64(-1);
    QTest::newRow("other comparison") << "PNum > 3" << qint64(-1);
    // Only the form with PNum on the left counts, although this condition means the same.
    QTest::newRow("number first") << "12 = PNum" << qint64(-1);
    QTest::newRow("text field") << "[Year] = '12'" << qint64(-1);
    QTest::newRow("like") << "[Title] like '*12*'" << qint64(-1);
}

void TstCriteria::recordNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QString error;
    const std::optional<Criteria> criteria = Criteria::parse(text, &error);
    QVERIFY2(criteria, qPrintable(error));
    // The text comes back as typed, with its blanks, case and parentheses.
    QCOMPARE(criteria->text(), text);
    const std::optional<qint64> found = criteria->recordNumber();
    // An empty result must stay distinct from a number, so the "none" rows check the optional
    // itself rather than a value.
    if (number == -1)
        QVERIFY(!found);
    else
        QCOMPARE(found.value_or(-1), number);
    // A copy shares the parsed condition.
    const Criteria copy = *criteria;
    // Compares addresses, not contents: copying must not parse again or clone the condition.
    QCOMPARE(&copy.condition(), &criteria->condition());
}

// Supplies main with a QCoreApplication, so the tests need no display. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TstCriteria)
#include "tst_criteria.moc"
