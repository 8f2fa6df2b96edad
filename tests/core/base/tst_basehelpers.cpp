/*
 * Checks the small base functions against known results: twips and pixels turned into each other,
 * line ends, the answer behind Enter, the busy scope and the collation sort. Where a test has a
 * _data slot, that slot fills a table of inputs and wanted results, and the slot of the same name
 * compares one row at a time. The busy scope is judged by the call log of a ScriptedPort. The sort
 * is judged by input positions instead of texts, so that equal texts can still be told apart.
 */
#include "base/BusyScope.h"
#include "base/Collation.h"
#include "base/LineEnds.h"
#include "base/ScriptedPort.h"
#include "base/Twips.h"
#include "base/UserPort.h"

#include <QtTest>
#include <algorithm>
#include <numeric>
#include <vector>

using namespace zitavo;

// Makes the enum known to Qt's meta-type system, through which addColumn and QFETCH carry the
// values of a table. The macro has to stand outside any namespace, hence the qualified names.
Q_DECLARE_METATYPE(zitavo::Buttons)
Q_DECLARE_METATYPE(zitavo::Answer)

// The small helpers every floor stands on: twips, line ends, the default answer of a box, the
// busy pointer's scope and the order of lists.
class TstBaseHelpers : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the table of a test by name: twipsToPixels_data() runs first, then
    // twipsToPixels() once per row. Both names of a pair must change together, or the test runs
    // without its rows and QFETCH fails.
    void twipsToPixels_data();
    void twipsToPixels();
    void pixelsToTwips_data();
    void pixelsToTwips();
    void lineEnds_data();
    void lineEnds();
    void defaultAnswer_data();
    void defaultAnswer();
    void busyScopeEndsAtScopeEnd();
    void busyScopeReleasedOnce();
    void collationSort_data();
    void collationSort();
    void collationSortAgreesWithCompare_data();
    void collationSortAgreesWithCompare();
};

void TstBaseHelpers::twipsToPixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("an inch at 96 dpi") << 1440.0 << 96.0 << 96;
    // An inch has 1440 twips, so the pixels are twips * dpi / 1440: 312 * 96 / 1440 = 20.8,
    // rounded to 21.
    QTest::newRow("a toolbar button") << 312.0 << 96.0 << 21;
    QTest::newRow("rounded down below a half") << 7.0 << 96.0 << 0;
    // 6 * 120 / 1440 is exactly 0.5. Together with the negative row below it fixes the rounding:
    // halves go away from zero, to 1 and -1, not to the even neighbour 0.
    QTest::newRow("rounded up from a half") << 6.0 << 120.0 << 1;
    QTest::newRow("a negative half away from zero") << -6.0 << 120.0 << -1;
    QTest::newRow("a negative measure") << -1000.0 << 96.0 << -67;
    QTest::newRow("fractional twips") << 567.5 << 144.0 << 57;
    QTest::newRow("zero") << 0.0 << 96.0 << 0;
}

void TstBaseHelpers::twipsToPixels()
{
    QFETCH(double, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    // The qualifier is needed: inside the class the plain name finds this test slot first, which
    // takes no arguments, and the call would not compile.
    QCOMPARE(zitavo::twipsToPixels(twips, dpi), pixels);
}

void TstBaseHelpers::pixelsToTwips_data()
{
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("twips");
    QTest::newRow("a pixel at 96 dpi") << 1.0 << 96.0 << 15;
    QTest::newRow("a pixel at 120 dpi") << 1.0 << 120.0 << 12;
    QTest::newRow("a pixel at 144 dpi") << 1.0 << 144.0 << 10;
    QTest::newRow("a window width") << 527.0 << 96.0 << 7905;
    // 1440 / 137 is about 10.51, so the result is 11; cutting off the fraction would give 10.
    QTest::newRow("rounded to the nearest twip") << 1.0 << 137.0 << 11;
}

void TstBaseHelpers::pixelsToTwips()
{
    QFETCH(double, pixels);
    QFETCH(double, dpi);
    QFETCH(int, twips);
    QCOMPARE(zitavo::pixelsToTwips(pixels, dpi), twips);
}

void TstBaseHelpers::lineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lf");
    QTest::addColumn<QString>("crLf");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("one line") << "Title"
                              << "Title"
                              << "Title";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\nb"
                           << "a\r\nb";
    QTest::newRow("LF") << "a\nb\n"
                        << "a\nb\n"
                        << "a\r\nb\r\n";
    QTest::newRow("mixed") << "a\r\nb\nc"
                           << "a\nb\nc"
                           << "a\r\nb\r\nc";
    QTest::newRow("empty lines") << "\r\n\n\r\n"
                                 << "\n\n\n"
                                 << "\r\n\r\n\r\n";
    QTest::newRow("a lone CR stays") << "a\rb"
                                     << "a\rb"
                                     << "a\rb";
    // A CR belongs to a line end when an LF follows it directly. Of the two CRs the first is
    // therefore text and stays in both results, and the second goes with its LF.
    QTest::newRow("CR before CR LF") << "a\r\r\nb"
                                     << "a\r\nb"
                                     << "a\r\r\nb";
}

void TstBaseHelpers::lineEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, lf);
    QFETCH(QString, crLf);
    QCOMPARE(withLf(text), lf);
    QCOMPARE(withCrLf(text), crLf);
}

void TstBaseHelpers::defaultAnswer_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Ok") << Buttons::Ok << Answer::Ok;
    QTest::newRow("OkCancel") << Buttons::OkCancel << Answer::Ok;
    QTest::newRow("YesNo") << Buttons::YesNo << Answer::Yes;
    QTest::newRow("YesNoCancel") << Buttons::YesNoCancel << Answer::Yes;
    // The same two buttons as YesNo, but Enter must choose No; the value passed as buttons carries
    // the default as well as the choice offered.
    QTest::newRow("a destructive question") << Buttons::YesNoDefaultNo << Answer::No;
}

void TstBaseHelpers::defaultAnswer()
{
    QFETCH(Buttons, buttons);
    QFETCH(Answer, answer);
    QCOMPARE(zitavo::defaultAnswer(buttons), answer);
    // A scripted Enter chooses the same button.
    ScriptedPort port;
    // The Enter has to be queued before the box is shown, since message() takes its answer from
    // what was scripted earlier.
    port.queueEnter();
    QCOMPARE(port.message(QStringLiteral("?"), QString(), buttons), answer);
}

// Picks the busy calls out of the port's log in their order: true for the pointer switched on,
// false for off. Messages and other kinds of calls are left out, so a test that cares about their
// place has to read calls() itself.
static QList<bool> busyCalls(const ScriptedPort &port)
{
    QList<bool> calls;
    for (const ScriptedPort::Call &call : port.calls())
        if (call.kind == ScriptedPort::Call::Kind::Busy)
            calls.append(call.busy);
    return calls;
}

void TstBaseHelpers::busyScopeEndsAtScopeEnd()
{
    ScriptedPort port;
    {
        BusyScope busy(port);
        // Inside the block one call has been made: the constructor switches on at once, and
        // nothing has switched off yet.
        QCOMPARE(busyCalls(port), QList<bool>{true});
    }
    // The extra parentheses keep the comma inside the braces from being taken by the preprocessor
    // as a third macro argument.
    QCOMPARE(busyCalls(port), (QList<bool>{true, false}));
}

void TstBaseHelpers::busyScopeReleasedOnce()
{
    ScriptedPort port;
    {
        BusyScope busy(port);
        busy.release();
        // A message after the release shows with the default pointer.
        port.message(QStringLiteral("Error"), QString(), Buttons::Ok);
        // The second release, and the destructor right after it, must add no call of their own;
        // the count of three below would show either of them.
        busy.release();
    }
    const QList<ScriptedPort::Call> &calls = port.calls();
    QCOMPARE(calls.size(), 3);
    // Call 0 is the switch to busy, call 1 the first release and call 2 the message, so the
    // pointer is back before the box appears.
    QCOMPARE(calls.at(1).kind, ScriptedPort::Call::Kind::Busy);
    QVERIFY(!calls.at(1).busy);
    QCOMPARE(calls.at(2).kind, ScriptedPort::Call::Kind::Message);
}

void TstBaseHelpers::collationSort_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("order"); // the input positions in sorted order
    QTest::newRow("empty") << QStringList{} << QList<int>{};
    QTest::newRow("equal texts keep their order") << QStringList{"b", "a", "b", "a", "b"} << QList<int>{1, 3, 0, 2, 4};
    // Letter case does not part these texts in the collation, so code points decide: "APPLE" comes
    // before "Apple" because P (U+0050) is below p (U+0070). The two "apple" are fully equal and
    // stay in input order, 0 before 2.
    QTest::newRow("case: collation first, then code points")
        << QStringList{"apple", "Apple", "apple", "APPLE"} << QList<int>{3, 1, 0, 2};
    QTest::newRow("accents beside their letter")
        << QStringList{"Zeller", "\u00c5str\u00f6m", "Andersson", "Astor"} << QList<int>{2, 3, 1, 0};
    QTest::newRow("empty text first") << QStringList{"x", "", "x", ""} << QList<int>{1, 3, 0, 2};
}

void TstBaseHelpers::collationSort()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, order);
    std::vector<int> items(size_t(texts.size()));
    std::iota(items.begin(), items.end(), 0);
    // What is sorted are the positions 0, 1, 2 and so on; the lambda looks up the text of each.
    // Its written return type matters, as without it every lookup would return a copy of the
    // string.
    Collation::sort(items, [&](int i) -> const QString & { return texts.at(i); });
    QCOMPARE(QList<int>(items.begin(), items.end()), order);
}

// Many repeated texts, as a list of doublets holds them: the sort gives the order of a stable
// sort by Collation::compare, for short texts (sorted by keys) and long ones such as citations
// (sorted by comparisons).
void TstBaseHelpers::collationSortAgreesWithCompare_data()
{
    QTest::addColumn<QString>("tail");
    QTest::newRow("short texts") << QString();
    QTest::newRow("long texts") << QStringLiteral(" (1999): A title of some length about cells, and more words. "
                                                  "J. Biol. Chem. 274(12), 8011-8020. Some notes on the copy at hand.");
}

void TstBaseHelpers::collationSortAgreesWithCompare()
{
    QFETCH(QString, tail);
    const QStringList words{"Cell",           "cell",         "C\u00e9ll", "Nature", "nature", "J Biol Chem",
                            "J. Biol. Chem.", "\u00c5kerman", "Akerman",   "",       "1999",   "Science 12 1999",
                            "science 12 1999"};
    QStringList texts;
    quint32 seed = 7;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245U + 12345U;
        texts << words.at(qsizetype((seed >> 16) % quint32(words.size()))) + tail;
    }
    std::vector<int> items(size_t(texts.size()));
    std::iota(items.begin(), items.end(), 0);
    std::vector<int> expected = items;
    // With 2000 texts from 13 words nearly everything is a tie somewhere, so the reference must be
    // a stable sort; std::sort could order equal texts differently and the comparison below would
    // fail without cause.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return Collation::lessThan(texts.at(a), texts.at(b)); });
    Collation::sort(items, [&](int i) -> const QString & { return texts.at(i); });
    QCOMPARE(items, expected);
}

QTEST_GUILESS_MAIN(TstBaseHelpers)
#include "tst_basehelpers.moc"
