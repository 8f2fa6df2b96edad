/*
 * Pins the conversion between a LiteratureRecord and a CSL-JSON item in both directions, and the
 * splitting of the storage field that it relies on. Author names are sent to JSON and back within
 * one test, so each row also shows what the trip normalises. Items from elsewhere are checked in
 * the reading direction alone, since they may use forms that recordToCslJson does not write. The
 * last test holds the direct route, recordToCslItem, to the same result as the route through JSON.
 */
#include "library/StorageParts.h"
#include "output/CslJsonMapping.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace zitavo;

namespace {
// Text that does not parse gives an empty object rather than an error, so a typing slip in a
// literal shows up as a mismatch with {}.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

LiteratureRecord fullRecord()
{
    // The values are already in the form the mapping writes back: initials instead of full given
    // names, labels in the order PMID, DOI, URL, and "; " between keywords. roundTrip() depends on
    // this, so a value in another form would make it fail.
    LiteratureRecord r;
    r.pnum = 417;
    r[Field::Author] = QStringLiteral("van der Berg, J.M., Fulton, J.E. Jr., WHO Study Group");
    r[Field::Title] = QStringLiteral("Apoptosis in mRNA decay");
    r[Field::Source] = QStringLiteral("J Biol Chem");
    r[Field::Year] = QStringLiteral("2019");
    r[Field::Issue] = QStringLiteral("39(10)");
    r[Field::Page] = QStringLiteral("5795-813");
    r[Field::Keywords] = QStringLiteral("apoptosis; p53");
    r[Field::Abstract] = QStringLiteral("We show.");
    // The note at the end contains "; " itself, so it also shows that the unlabelled rest is kept
    // in one piece.
    r[Field::Storage] = QStringLiteral("PMID: 123; DOI: 10.1/x; URL: https://e.org/a; shelf 4; box 2");
    return r;
}
} // namespace

// The one mapping between records and CSL-JSON items, used by the styles and the CSL-JSON files.
class TstCslJsonMapping : public QObject {
    Q_OBJECT
private slots:
    void storage_data();
    void storage();
    void authors_data();
    void authors();
    void wholeRecord();
    void fromItem_data();
    void fromItem();
    void roundTrip();
    void directItem_data();
    void directItem();
};

void TstCslJsonMapping::storage_data()
{
    QTest::addColumn<QString>("storage");
    QTest::addColumn<QStringList>("parts"); // pmid, doi, url, note
    QTest::addColumn<QString>("joined");
    QTest::newRow("all") << "PMID: 1; DOI: 10.1/x; URL: http://a; note"
                         << QStringList{"1", "10.1/x", "http://a", "note"}
                         << "PMID: 1; DOI: 10.1/x; URL: http://a; note";
    QTest::newRow("note only") << "shelf 4; box 2" << QStringList{"", "", "", "shelf 4; box 2"} << "shelf 4; box 2";
    // join() writes the labels in its own fixed order, so the order of the input is not kept.
    QTest::newRow("other order") << "DOI: 10.1/x; PMID: 1" << QStringList{"1", "10.1/x", "", ""}
                                 << "PMID: 1; DOI: 10.1/x";
    // Labels count only ahead of the note. Once unlabelled text has begun, "DOI: 10.1/x" is part
    // of the note and the doi stays empty.
    QTest::newRow("label inside the note")
        << "seen; DOI: 10.1/x" << QStringList{"", "", "", "seen; DOI: 10.1/x"} << "seen; DOI: 10.1/x";
    // The first DOI wins and the second goes to the note with its label, so joining loses nothing.
    QTest::newRow("label twice") << "DOI: a; DOI: b" << QStringList{"", "a", "", "DOI: b"} << "DOI: a; DOI: b";
    QTest::newRow("url with semicolon-free query")
        << "URL: http://x?a=1&b=2" << QStringList{"", "", "http://x?a=1&b=2", ""} << "URL: http://x?a=1&b=2";
    QTest::newRow("empty") << "" << QStringList{"", "", "", ""} << "";
}

void TstCslJsonMapping::storage()
{
    QFETCH(QString, storage);
    QFETCH(QStringList, parts);
    QFETCH(QString, joined);
    const StorageParts p = StorageParts::parse(storage);
    // The order here has to match the one named beside the parts column.
    QCOMPARE(QStringList({p.pmid, p.doi, p.url, p.note}), parts);
    QCOMPARE(p.join(), joined);
}

void TstCslJsonMapping::authors_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("back");
    // One comma serves both between names and between a surname and its initials, so the reader
    // has to tell "J.A." from the next surname.
    QTest::newRow("commas") << "Smith, J.A., Doe, J."
                            << R"([{"family":"Smith","given":"J.A."},{"family":"Doe","given":"J."}])"
                            << "Smith, J.A., Doe, J.";
    // This row does not come back unchanged: JSON keeps the given name "John", but the record form
    // shortens it to "J." and separates the names with commas.
    QTest::newRow("semicolons") << "Smith, J.A.; Doe, John"
                                << R"([{"family":"Smith","given":"J.A."},{"family":"Doe","given":"John"}])"
                                << "Smith, J.A., Doe, J.";
    // Particles in front of the surname belong to it and become non-dropping; the next row has one
    // behind the initials, which becomes dropping. Each must return to its own side.
    QTest::newRow("particles") << "van der Berg, J.M., de Souza, A."
                               << R"([{"family":"Berg","given":"J.M.","non-dropping-particle":"van der"},)"
                                  R"({"family":"Souza","given":"A.","non-dropping-particle":"de"}])"
                               << "van der Berg, J.M., de Souza, A.";
    QTest::newRow("dropping particle") << "Beethoven, L. van"
                                       << R"([{"family":"Beethoven","given":"L.","dropping-particle":"van"}])"
                                       << "Beethoven, L. van";
    QTest::newRow("suffixes")
        << "Fulton, J.E. Jr., Shaffer, A.L. 3rd"
        << R"([{"family":"Fulton","given":"J.E.","suffix":"Jr."},{"family":"Shaffer","given":"A.L.","suffix":"3rd"}])"
        << "Fulton, J.E. Jr., Shaffer, A.L. 3rd";
    // A name of several words without initials is kept whole as a literal, so "Group" is not taken
    // for a surname. The single word in the next row becomes a family name instead.
    QTest::newRow("corporate") << "WHO Study Group, Smith, J."
                               << R"([{"literal":"WHO Study Group"},{"family":"Smith","given":"J."}])"
                               << "WHO Study Group, Smith, J.";
    QTest::newRow("lone surname") << "Anonymous"
                                  << R"([{"family":"Anonymous"}])"
                                  << "Anonymous";
    QTest::newRow("hyphenated initials") << "Sartre, J.-P."
                                         << R"([{"family":"Sartre","given":"J.-P."}])"
                                         << "Sartre, J.-P.";
}

void TstCslJsonMapping::authors()
{
    QFETCH(QString, author);
    QFETCH(QString, json);
    QFETCH(QString, back);
    LiteratureRecord r;
    r[Field::Author] = author;
    const QJsonObject item = recordToCslJson(r);
    // Comparing parsed arrays leaves the order of keys and the spacing in the literal without
    // effect.
    QCOMPARE(item.value("author").toArray(), array(json.toUtf8().constData()));
    // The item just written is read back, so a fault in either direction makes the row fail.
    QCOMPARE(recordFromCslJson(item)[Field::Author], back);
}

void TstCslJsonMapping::wholeRecord()
{
    // The id is a string though pnum is a number, while the year is a number inside nested arrays.
    // The issue field "39(10)" is split into volume 39 and issue 10, and the storage field spreads
    // over PMID, DOI, URL and note.
    const QJsonObject expected = object(R"({"id":"417","type":"article-journal",
        "author":[{"family":"Berg","given":"J.M.","non-dropping-particle":"van der"},
                  {"family":"Fulton","given":"J.E.","suffix":"Jr."},{"literal":"WHO Study Group"}],
        "title":"Apoptosis in mRNA decay","container-title":"J Biol Chem","issued":{"date-parts":[[2019]]},
        "volume":"39","issue":"10","page":"5795-813","keyword":"apoptosis; p53","abstract":"We show.",
        "PMID":"123","DOI":"10.1/x","URL":"https://e.org/a","note":"shelf 4; box 2"})");
    QCOMPARE(recordToCslJson(fullRecord()), expected);
    // Empty fields give no variable at all.
    LiteratureRecord bare;
    bare.pnum = 3;
    // Only the id and the type remain, as they do not come from a text field.
    QCOMPARE(recordToCslJson(bare), object(R"({"id":"3","type":"article-journal"})"));
    LiteratureRecord inPress;
    inPress[Field::Year] = QStringLiteral("in press");
    inPress[Field::Issue] = QStringLiteral("Suppl 2");
    const QJsonObject p = recordToCslJson(inPress);
    // A year field without a year in it is passed on as literal text instead of being dropped.
    QCOMPARE(p.value("issued").toObject(), object(R"({"literal":"in press"})"));
    // Without parentheses the whole text counts as the volume, even when it names a supplement.
    QCOMPARE(p.value("volume").toString(), QStringLiteral("Suppl 2"));
    QVERIFY(!p.contains("issue"));
}

void TstCslJsonMapping::fromItem_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("fields"); // the nine fields in table order
    // Numbers are accepted where the writer uses strings. Month and day are dropped, "John Albert"
    // shrinks to "J.A.", and 39 with 10 joins to "39(10)".
    QTest::newRow("numbers and date parts")
        << R"({"title":"T","container-title":"J","issued":{"date-parts":[[2006,3,14]]},"volume":39,"issue":10,
              "page":"1-9","PMID":12345,"author":[{"family":"Smith","given":"John Albert"}]})"
        << QStringList{"Smith, J.A.", "T", "J", "2006", "39(10)", "1-9", "", "", "PMID: 12345"};
    // The short forms stand in for a missing title and container-title. "2006/2007" gives its
    // first year, and keywords split at commas are joined again with "; ".
    QTest::newRow("raw date, short title, comma keywords")
        << R"({"title-short":"S","container-title-short":"JBC","issued":{"raw":"2006/2007"},"keyword":"a, b,c",
              "note":"n","URL":"http://x","DOI":"10.2/y"})"
        << QStringList{"", "S", "JBC", "2006", "", "", "a; b; c", "", "DOI: 10.2/y; URL: http://x; n"};
    // Editors fill the author field when there is no author. The year is found inside "Spring
    // 1999", the empty keyword is left out, and an issue without a volume keeps its parentheses:
    // "(4)".
    QTest::newRow("literal date, editors, keyword list")
        << R"({"issued":{"literal":"Spring 1999"},"editor":[{"literal":"The Editors"}],"keyword":["x","","y"],
              "issue":"4"})"
        << QStringList{"The Editors", "", "", "1999", "(4)", "", "x; y", "", ""};
    // A bare string is still accepted for the date, but not for the author; an array as title and
    // an object as volume also give empty text.
    QTest::newRow("wrong types are empty") << R"({"title":["a"],"author":"Smith","issued":"2001","volume":{"x":1}})"
                                           << QStringList{"", "", "", "2001", "", "", "", "", ""};
}

void TstCslJsonMapping::fromItem()
{
    QFETCH(QString, json);
    QFETCH(QStringList, fields);
    const LiteratureRecord r = recordFromCslJson(object(json.toUtf8().constData()));
    QCOMPARE(r.pnum, 0);
    // The comparison takes the fields by position, so a change in the order of Field breaks each
    // row here.
    QCOMPARE(QStringList(r.fields.begin(), r.fields.end()), fields);
}

void TstCslJsonMapping::roundTrip()
{
    LiteratureRecord r = fullRecord();
    LiteratureRecord back = recordFromCslJson(recordToCslJson(r));
    // The item carries the id "417", but reading leaves pnum at 0, so the number is cleared before
    // comparing.
    r.pnum = 0;
    QCOMPARE(back, r);
}

// The journal styles build their items straight from records; they must equal the items read
// from the CSL-JSON of the same records.
void TstCslJsonMapping::directItem_data()
{
    // Only the four fields that have to be taken apart vary here; directItem() takes the rest from
    // fullRecord().
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("storage");
    QTest::newRow("full") << fullRecord()[Field::Author] << "2019"
                          << "39(10)" << fullRecord()[Field::Storage];
    // Both routes must treat an empty field alike, for example by leaving out the variable in
    // both.
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("year as text, issue only") << "Smith, J.A.; Doe, John"
                                              << "in press"
                                              << "(4)"
                                              << "DOI: 10.2/y";
    // The blanks around 1999 check that both routes treat such a year alike.
    QTest::newRow("particles and lone names") << "Beethoven, L. van, de Souza, A., Anonymous, Sartre, J.-P."
                                              << " 1999 "
                                              << "12"
                                              << "note only";
}

void TstCslJsonMapping::directItem()
{
    QFETCH(QString, author);
    QFETCH(QString, year);
    QFETCH(QString, issue);
    QFETCH(QString, storage);
    LiteratureRecord r = fullRecord();
    r[Field::Author] = author;
    r[Field::Year] = year;
    r[Field::Issue] = issue;
    r[Field::Storage] = storage;
    // The dump turns an item into text, so a mismatch shows which variable differs.
    const QString direct = recordToCslItem(r).dump();
    QCOMPARE(direct, CslItem(recordToCslJson(r)).dump());
    // Two empty dumps would also be equal, so one known variable has to be present.
    QVERIFY(direct.contains(QStringLiteral("title=Apoptosis in mRNA decay")));
}

QTEST_GUILESS_MAIN(TstCslJsonMapping)
#include "tst_csljsonmapping.moc"
