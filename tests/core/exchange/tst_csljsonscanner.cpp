// The CSL-JSON import's own scanner against Qt's JSON parser: every item the scanner reads gives
// the record Qt's parser gives, every item it cannot read is left to that parser, and the reader
// gives the same records and messages whatever pieces the text comes in.
#include "ExchangeTestSupport.h"

#include "exchange/CslJsonReader.h"
#include "exchange/CslJsonScanner.h"
#include "exchange/ExchangeMessages.h"
#include "output/CslJsonMapping.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace zitavo;
using namespace zitavo::test;

namespace {
// The adjacent raw literals join into one text without line breaks, so the item can also stand as
// a single line in the reader test. Its authors cover a plain name, a name with particle and
// suffix, and an organisation given as a literal.
const QString kFullItem = QStringLiteral(
    R"({"id":"7","type":"article-journal","author":[{"family":"Smith","given":"John A."},)"
    R"({"family":"Beethoven","given":"Ludwig","non-dropping-particle":"van","suffix":"Jr."},)"
    R"({"literal":"World Health Organization"}],"title":"A title","container-title":"J Biol",)"
    R"("issued":{"date-parts":[[2019,4,2]]},"volume":"39","issue":"10","page":"5795-813",)"
    R"("keyword":"DNA; RNA","abstract":"Text.","DOI":"10.1/x","PMID":"123","URL":"https://x.org","note":"n"})");

// Qt's reading of an item: the record, or nothing when Qt refuses the text.
std::optional<LiteratureRecord> qtRecord(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Qt also reports an error for text behind the closing brace, so callers must pass the item
    // alone. A valid text that is an array or empty gives nothing as well.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return recordFromCslJson(doc.object());
}

// A line in pieces of at most size characters (all of it for 0), never splitting a surrogate pair.
QStringList piecesOf(const QString &line, qsizetype size)
{
    // An empty line must still give one piece, or its end would never be handed to the reader; the
    // loop below would produce none. A size of 0 would keep that loop from moving at all.
    if (size <= 0 || line.size() <= size)
        return {line};
    QStringList pieces;
    qsizetype at = 0;
    while (at < line.size()) {
        qsizetype cut = qMin(line.size(), at + size);
        // The cut steps back when it falls behind a high surrogate: with size 3, "ab" and an emoji
        // are cut after the b. The test against at keeps at least one character in the piece;
        // otherwise at would stay where it is and the loop would not end.
        if (cut < line.size() && cut - 1 > at && line.at(cut - 1).isHighSurrogate())
            --cut;
        pieces.append(line.mid(at, cut - at));
        at = cut;
    }
    return pieces;
}
struct Row {
    const char *name;
    QString json;
    bool plain; // whether the scanner reads it itself
};

// The cases for both table tests, first those the scanner reads itself, then those it hands on. A
// false in plain does not mean bad JSON: 1.5, 2e3 and an escaped key are valid, and Qt's parser
// still gets a record from them.
QList<Row> rows()
{
    QList<Row> rows;
    rows.append({"full item", kFullItem, true});
    rows.append({"empty item", "{}", true});
    rows.append({"blanks everywhere", "{ \"title\" :\t\"A\" ,\r\n \"volume\" : 3 , \"author\" : [ ] }", true});
    // In a raw literal the backslashes reach the scanner as JSON escapes. The ordinary literals,
    // as in the rows for blanks and for a raw control, put the real tab or line break into the
    // text.
    rows.append({"escapes", R"({"title":"\"q\" \\ \/ a\bb\fc\nd\re\tf"})", true});
    // Written as escapes, U+0000 and U+FFFF are read by the scanner; the raw U+FFFF further down
    // is not.
    rows.append({"unicode escapes", R"({"title":"caf\u00e9 \u4E2D \u0000 end","abstract":"\uffff"})", true});
    rows.append({"escaped surrogate pair", R"({"title":"smile \ud83d\ude00 ok"})", true});
    rows.append({"raw surrogate pair", QStringLiteral("{\"title\":\"smile \U0001F600 ok\"}"), true});
    rows.append({"raw non-ASCII", QStringLiteral("{\"title\":\"Łódź, 中文, é\"}"), true});
    // The 15 digits here are the most that are read directly, as the row with 16 shows. A double
    // holds any whole number of 15 digits exactly, but not every one of 16, since it is exact only
    // up to 2^53 = 9007199254740992.
    rows.append({"numbers as numbers", R"({"volume":39,"issue":-2,"page":0,"PMID":123456789012345})", true});
    rows.append({"numbers as strings", R"({"volume":"39","issue":"10","PMID":" 123 "})", true});
    rows.append(
        {"nulls and booleans", R"({"title":null,"author":null,"volume":true,"issue":false,"keyword":null})", true});
    rows.append(
        {"nested unknown fields", R"({"custom":{"a":[1,{"b":[[],{}]},"x"]},"title":"T","z":[null,true]})", true});
    rows.append({"duplicate keys, the last counts", R"({"title":"first","title":"second"})", true});
    rows.append({"editors without authors", R"({"author":[],"editor":[{"family":"Ed","given":"A"}]})", true});
    rows.append({"names that are no objects", R"({"author":["x",3,null,{"given":"Solo"},[]]})", true});
    rows.append({"keyword list", R"({"keyword":["a","b",7,null]})", true});
    rows.append({"keywords by commas", R"({"keyword":"a, b, c"})", true});
    rows.append({"issued literal", R"({"issued":{"literal":"Spring 2006"}})", true});
    rows.append({"issued raw", R"({"issued":{"raw":"2006-03-14"}})", true});
    rows.append({"issued text", R"({"issued":"c. 1999"})", true});
    rows.append({"issued number", R"({"issued":2001})", true});
    rows.append({"issued empty parts", R"({"issued":{"date-parts":[[]],"literal":"1987"}})", true});
    rows.append({"issued parts as text", R"({"issued":{"date-parts":[["2004","1"]]}})", true});
    rows.append({"byte-order mark inside a value",
                 QStringLiteral("{\"DOI\":\"10.1") + QChar(0xFEFF) + QStringLiteral("/x\"}"), true});
    // The scanner must stop behind the first item and leave the comma and the second item alone.
    rows.append({"text after the item", R"({"title":"T"} , {"title":"U"})", true});

    rows.append({"16 digits", R"({"volume":1234567890123456})", false});
    rows.append({"fraction", R"({"volume":1.5})", false});
    rows.append({"exponent", R"({"volume":2e3})", false});
    rows.append({"minus zero", R"({"volume":-0})", false});
    rows.append({"leading zero", R"({"volume":01})", false});
    rows.append({"lone high escape", R"({"title":"a\ud83d b"})", false});
    rows.append({"lone low escape", R"({"title":"a\ude00 b"})", false});
    rows.append(
        {"raw lone surrogate", QStringLiteral("{\"title\":\"a") + QChar(0xD800) + QStringLiteral("b\"}"), false});
    rows.append({"raw noncharacter", QStringLiteral("{\"title\":\"a") + QChar(0xFFFF) + QStringLiteral("\"}"), false});
    // JSON forbids control characters inside a string unless they are escaped, so this tab makes
    // the text invalid, unlike the tabs between tokens above.
    rows.append({"raw control", QStringLiteral("{\"title\":\"a\tb\"}"), false});
    rows.append({"unknown escape", R"({"title":"a\xb"})", false});
    rows.append({"short unicode escape", R"({"title":"a\u12"})", false});
    // U+0074 is "t", so the key means "title". The item is valid and comes from Qt's parser, which
    // resolves the escape.
    rows.append({"escaped key", R"({"\u0074itle":"T"})", false});
    rows.append({"trailing comma", R"({"title":"T",})", false});
    rows.append({"missing colon", R"({"title" "T"})", false});
    rows.append({"missing comma", R"({"title":"T" "page":"1"})", false});
    rows.append({"bare word", R"({"title":tru})", false});
    rows.append({"unquoted key", R"({title:"T"})", false});
    rows.append({"wrong closing bracket", R"({"title":["T"}})", false});
    rows.append({"unclosed", R"({"title":"T")", false});
    rows.append({"unclosed string", R"({"title":"T)", false});
    rows.append({"byte-order mark opening a value",
                 QStringLiteral("{\"DOI\":\"") + QChar(0xFEFF) + QStringLiteral("10.1/x\"}"), false});
    rows.append({"byte-order mark opening a key",
                 QStringLiteral("{\"") + QChar(0xFEFF) + QStringLiteral("DOI\":\"10.1/x\"}"), false});
    // 2e19 is above 2^64 (about 1.8e19) and -9.3e18 below -2^63 (about -9.22e18), so neither fits
    // a 64-bit integer, signed or unsigned.
    rows.append({"number beyond 64 bits", R"({"volume":2e19,"issue":-9.3e18,"page":1e300})", false});
    rows.append({"20 digits", R"({"PMID":12345678901234567890})", false});
    // Forty arrays inside each other are left to Qt, while the few levels of the nested row above
    // are read directly.
    rows.append({"deep nesting", QStringLiteral("{\"x\":%1%2}").arg(QString(40, u'['), QString(40, u']')), false});

    return rows;
}

} // namespace

class TstCslJsonScanner : public QObject {
    Q_OBJECT
private slots:
    void sameAsQt_data();
    void sameAsQt();
    void readerInPieces_data();
    void readerInPieces();
    void itemAcrossLinesAndPieces();
};

void TstCslJsonScanner::sameAsQt_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("plain");
    for (const Row &row : rows())
        QTest::newRow(row.name) << row.json << row.plain;
}

void TstCslJsonScanner::sameAsQt()
{
    QFETCH(QString, json);
    QFETCH(bool, plain);
    CslJsonScanner scanner;
    qsizetype end = -1;
    // The return value says who reads the item: true when the scanner did, with end set and
    // record() filled, false when it is left to Qt's parser.
    QCOMPARE(scanner.scan(json, 0, end), plain);
    if (!plain) {
        qtRecord(json); // Qt's reading alone must cope with it too
        return;
    }
    // The scanner stops at the item's closing brace.
    const QString item = json.left(end);
    // end lies one past the closing brace: for the row with text after the item it is 13, the
    // length of {"title":"T"}. The cut is needed before the comparison, since Qt refuses a text
    // with more behind the object.
    QVERIFY(item.endsWith(u'}'));
    const std::optional<LiteratureRecord> expected = qtRecord(item);
    QVERIFY(expected.has_value());
    const LiteratureRecord record = scanner.record();
    // Compared as JSON lines, a failure prints all the fields of both records and not just that
    // they differ.
    QCOMPARE(recordJson(record), recordJson(*expected));
}

void TstCslJsonScanner::readerInPieces_data()
{
    QTest::addColumn<qsizetype>("pieceLength");
    QTest::newRow("whole lines") << qsizetype(0);
    // The longest rows exceed 64 characters and are cut a few times; pieces of 5 cut nearly every
    // row, and pieces of 1 part every escape, number and word.
    QTest::newRow("pieces of 64") << qsizetype(64);
    QTest::newRow("pieces of 5") << qsizetype(5);
    QTest::newRow("pieces of 1") << qsizetype(1);
}

// Every item of the table a line in one array (the unclosed ones aside, which would take the
// next items with them): the records and messages are those of Qt's parser, item by item.
void TstCslJsonScanner::readerInPieces()
{
    QFETCH(qsizetype, pieceLength);
    QStringList lines{QStringLiteral("[")};
    Transcript expected;
    for (const Row &row : rows()) {
        const QString name = QString::fromLatin1(row.name);
        // The row with text after the item holds two items, which qtRecord refuses as one text, so
        // it cannot supply what to expect for that line.
        if (name.startsWith(u"unclosed") || name == u"text after the item")
            continue;
        lines.append(row.json + u',');
        if (const std::optional<LiteratureRecord> record = qtRecord(row.json)) {
            // An item without any text, such as {}, is expected to leave no trace: neither a
            // record nor a message.
            if (!record->hasNoText())
                expected.addRecord(*record);
        } else {
            // An item that Qt refuses must cost one message and nothing more; the items behind it
            // are still expected in full.
            expected.message(ExchangeMessages::cslJsonItemSkipped.arg(lines.size()), programTitle, Buttons::Ok);
        }
    }
    lines.append(QStringLiteral("{\"title\":\"last\"}]"));
    // This closing item follows the rows with broken JSON, so a reader that lost its place in one
    // of them would miss it.
    expected.addRecord(*qtRecord(QStringLiteral("{\"title\":\"last\"}")));

    Transcript t;
    // The transcript serves as both the sink and the port, so records and messages land in one
    // list and their order against each other is compared too.
    CslJsonReader reader(t, t);
    for (const QString &line : lines) {
        const QStringList pieces = piecesOf(line, pieceLength);
        // The flag is true for the last piece of a line. That is how the reader learns of a line
        // end, as the pieces cut here carry none of their own.
        for (qsizetype i = 0; i < pieces.size(); ++i)
            reader.addPiece(pieces.at(i), i + 1 == pieces.size());
    }
    reader.finish();
    // Both transcripts number their records from 1 in order of arrival, so one record missing or
    // too many shows in every record line after it.
    QCOMPARE(t.lines, expected.lines);
}

void TstCslJsonScanner::itemAcrossLinesAndPieces()
{
    // An item spread over lines, a long string cut in pieces: read by the scanner once whole.
    const QString title = QString(300, u'x') + QStringLiteral("\\u00e9");
    const QStringList lines{"[", "  {\"title\":", QStringLiteral("   \"%1\",").arg(title), "   \"volume\": 12", "  }",
                            "]"};
    Transcript t;
    CslJsonReader reader(t, t);
    for (const QString &line : lines) {
        const QStringList pieces = piecesOf(line, 7);
        for (qsizetype i = 0; i < pieces.size(); ++i)
            reader.addPiece(pieces.at(i), i + 1 == pieces.size());
    }
    reader.finish();
    // No message means that neither the line breaks inside the item nor the cuts were taken for an
    // error.
    QVERIFY(t.messageTexts().isEmpty());
    QCOMPARE(t.stored.size(), 1);
    QCOMPARE(t.stored.at(0)[Field::Title], QString(300, u'x') + QStringLiteral("é"));
    // The item has a volume and no issue; the number 12 arrives as text in the Issue field.
    QCOMPARE(t.stored.at(0)[Field::Issue], QStringLiteral("12"));
}

// Supplies main() with a QCoreApplication and no GUI. The include behind it brings in the
// meta-object code, needed because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TstCslJsonScanner)
#include "tst_csljsonscanner.moc"
