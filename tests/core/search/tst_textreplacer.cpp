/*
 * Checks TextReplacer::replace() against a table in which each row expects both the new text and
 * the number of replacements. The rows fix the rule that matching goes from left to right and
 * continues behind each replaced part, so inserted text is not searched again. The last test
 * applies the same rule to a megabyte of text.
 */
#include "search/TextReplacer.h"

#include <QtTest>

using namespace zitavo;

class TstTextReplacer : public QObject {
    Q_OBJECT
private slots:
    void replace_data();
    void replace();
    void longText();
};

void TstTextReplacer::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("count");
    auto row = [](const char *name, const QString &t, const QString &f, const QString &r, bool cs, const QString &res,
                  int n) { QTest::newRow(name) << t << f << r << cs << res << n; };
    row("rat without case", u"rat and Rat"_qs, u"rat"_qs, u"mouse"_qs, false, u"mouse and mouse"_qs, 2);
    row("rat with case", u"rat and Rat"_qs, u"rat"_qs, u"mouse"_qs, true, u"mouse and Rat"_qs, 1);
    // Each of the three letters a becomes "aa", giving b-aa-n-aa-n-aa. Searching the inserted text
    // again would never come to an end.
    row("inserted text not searched", u"banana"_qs, u"a"_qs, u"aa"_qs, false, u"baanaanaa"_qs, 3);
    row("empty replacement deletes", u"banana"_qs, u"a"_qs, u""_qs, false, u"bnn"_qs, 3);
    row("replacement holds the search text", u"aaa"_qs, u"a"_qs, u"ba"_qs, true, u"bababa"_qs, 3);
    // The first two pairs are replaced and the fifth a is left over.
    row("occurrences do not overlap", u"aaaaa"_qs, u"aa"_qs, u"b"_qs, true, u"bba"_qs, 2);
    row("not found", u"cell cycle"_qs, u"p53"_qs, u"x"_qs, false, u"cell cycle"_qs, 0);
    // An empty search text could match at every position; it counts as not found, and the text
    // comes back unchanged.
    row("empty search text", u"cell"_qs, u""_qs, u"x"_qs, false, u"cell"_qs, 0);
    row("empty text", u""_qs, u"a"_qs, u"x"_qs, false, u""_qs, 0);
    row("umlauts without case", u"MÜLLER und müller"_qs, u"müller"_qs, u"X"_qs, false, u"X und X"_qs, 2);
    row("umlauts with case", u"MÜLLER und müller"_qs, u"müller"_qs, u"X"_qs, true, u"MÜLLER und X"_qs, 1);
    row("whole text", u"Rat"_qs, u"rat"_qs, u"mouse"_qs, false, u"mouse"_qs, 1);
}

void TstTextReplacer::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, result);
    QFETCH(int, count);
    const TextReplacement r = TextReplacer::replace(text, find, replacement, caseSensitive);
    QCOMPARE(r.text, result);
    QCOMPARE(r.count, count);
}

void TstTextReplacer::longText()
{
    // A megabyte with an occurrence at every position stays linear.
    const TextReplacement r = TextReplacer::replace(QString(1 << 20, u'a'), u"A"_qs, u"bb"_qs, false);
    // Each of the 1048576 letters matches "A" without case and becomes "bb", so the text doubles
    // to 2097152 characters.
    QCOMPARE(r.count, 1 << 20);
    QCOMPARE(r.text, QString(1 << 21, u'b'));
}

QTEST_GUILESS_MAIN(TstTextReplacer)
#include "tst_textreplacer.moc"
