/*
 * Checks how typed search text becomes criteria text, and which of these criteria the compiler
 * accepts. buildSearchCriteria() cuts the text at lower-case operators and writes one like test
 * for each term; build() compares the result with the exact string expected and then passes it to
 * CriteriaCompiler::compile(). The hostile rows skip that comparison and look at acceptance and at
 * the SQL produced. No library or controller is needed.
 */
#include "library/CriteriaCompiler.h"
#include "search/SearchCriteriaBuilder.h"
#include "search/SearchMessages.h"

#include <QtTest>

using namespace zitavo;

class TstSearchCriteria : public QObject {
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void noFieldGivesNoCriteria();
    void listOrder();
    void hostileSearchText_data();
    void hostileSearchText();
};

void TstSearchCriteria::build_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("criteria");
    const QStringList keywords{u"Keywords"_qs};
    // The typed parameters matter, because Qt Test asserts that each streamed value has the type
    // declared for its column.
    auto row = [](const char *name, const QStringList &f, bool inc, const QString &t, const QString &c) {
        QTest::newRow(name) << f << inc << t << c;
    };
    row("one word exact", keywords, false, u"apoptosis"_qs, u"[Keywords] like 'apoptosis'"_qs);
    // The joined field expression is written out again for each term, since like takes one pattern
    // at a time.
    row("and not over two fields", {u"Title"_qs, u"Keywords"_qs}, true, u"apoptosis and not p53"_qs,
        u"[Title] & [Keywords] like '*apoptosis*' and not [Title] & [Keywords] like '*p53*'"_qs);
    row("or", {u"Author"_qs}, true, u"smith or miller"_qs, u"[Author] like '*smith*' or [Author] like '*miller*'"_qs);
    row("not means and not", keywords, true, u"cell not cycle"_qs,
        u"[Keywords] like '*cell*' and not [Keywords] like '*cycle*'"_qs);
    row("capital AND is text", keywords, true, u"p53 AND apoptosis"_qs, u"[Keywords] like '*p53 AND apoptosis*'"_qs);
    row("and over two fields exact", {u"Author"_qs, u"Title"_qs}, false, u"a and b"_qs,
        u"[Author] & [Title] like 'a' and [Author] & [Title] like 'b'"_qs);
    // The empty term before the operator is kept, not skipped: it becomes '**' here and '' in the
    // exact row below.
    row("leading and inclusive", keywords, true, u" and x"_qs, u"[Keywords] like '**' and [Keywords] like '*x*'"_qs);
    row("leading and exact", keywords, false, u" and x"_qs, u"[Keywords] like '' and [Keywords] like 'x'"_qs);
    row("rock and roll", keywords, true, u"rock and roll"_qs,
        u"[Keywords] like '*rock*' and [Keywords] like '*roll*'"_qs);
    row("rock androll", keywords, true, u"rock androll"_qs, u"[Keywords] like '*rock androll*'"_qs);
    // An operator takes one blank on each side. A second blank belongs to the term, here at the
    // end of "rock ".
    row("two blanks before operator", keywords, true, u"rock  and roll"_qs,
        u"[Keywords] like '*rock *' and [Keywords] like '*roll*'"_qs);
    row("two blanks after operator", keywords, false, u"a or  b"_qs, u"[Keywords] like 'a' or [Keywords] like ' b'"_qs);
    // " and not " counts only with its closing blank, so "nothing" is not split.
    row("and followed by a word on not", keywords, false, u"a and nothing"_qs,
        u"[Keywords] like 'a' and [Keywords] like 'nothing'"_qs);
    row("trailing operator", keywords, true, u"cell and "_qs, u"[Keywords] like '*cell*' and [Keywords] like '**'"_qs);
    // " and " has used up the blank that " or " would need in front, so "or b" stays text.
    row("operator eats the blank of the next", keywords, false, u"a and or b"_qs,
        u"[Keywords] like 'a' and [Keywords] like 'or b'"_qs);
    // Two blanks follow "not": the first closes " and not ", the second opens " or ", and an empty
    // term is left between them.
    row("later test in the same pass", keywords, false, u"a and not  or b"_qs,
        u"[Keywords] like 'a' and not [Keywords] like '' or [Keywords] like 'b'"_qs);
    row("mixed operators", keywords, false, u"a or b and c not d"_qs,
        u"[Keywords] like 'a' or [Keywords] like 'b' and [Keywords] like 'c' and not [Keywords] like 'd'"_qs);
    row("empty text inclusive", keywords, true, u""_qs, u"[Keywords] like '**'"_qs);
    row("empty text exact", keywords, false, u""_qs, u"[Keywords] like ''"_qs);
    row("only an operator", keywords, false, u" or "_qs, u"[Keywords] like '' or [Keywords] like ''"_qs);
    row("pattern characters kept", keywords, false, u"19## [ab]* ?x"_qs, u"[Keywords] like '19## [ab]* ?x'"_qs);
    row("blanks kept in segment", keywords, true, u" cell "_qs, u"[Keywords] like '* cell *'"_qs);
    // An apostrophe inside the quoted pattern is written twice, because a single one would end it.
    row("apostrophe doubled", QStringList{u"Author"_qs}, true, u"O'Connor or d'Arc"_qs,
        u"[Author] like '*O''Connor*' or [Author] like '*d''Arc*'"_qs);
}

void TstSearchCriteria::build()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, inclusive);
    QFETCH(QString, text);
    QFETCH(QString, criteria);
    QCOMPARE(buildSearchCriteria(fields, inclusive, text), criteria);
    // What the builder makes from ordinary text is a valid criteria text.
    CriteriaSql sql;
    QString error;
    QVERIFY2(CriteriaCompiler::compile(criteria, sql, &error), qPrintable(error));
}

// Without a field there is nothing to test the text against, so the result is empty even though
// the text is not.
void TstSearchCriteria::noFieldGivesNoCriteria()
{
    QVERIFY(buildSearchCriteria({}, true, u"cell"_qs).isEmpty());
}

void TstSearchCriteria::listOrder()
{
    // Names are matched without regard to case and come back in the list's own spelling and order,
    // and an unknown name is dropped: "keywords" returns as "Keywords", after "Title", and
    // "Nonsense" is gone.
    QCOMPARE(SearchCriteriaBuilder::inListOrder({u"keywords"_qs, u"Year"_qs, u"Title"_qs, u"Nonsense"_qs}),
             (QStringList{u"Title"_qs, u"Keywords"_qs, u"Year"_qs}));
    QCOMPARE(SearchCriteriaBuilder::inListOrder(SearchMessages::fieldListItems), SearchMessages::fieldListItems);
}

// valid tells whether the compiler accepts the criteria made from the text. Apostrophes and SQL
// words do not decide this; brackets and the number of terms do.
void TstSearchCriteria::hostileSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Apostrophes are quoted for the criteria language: names like O'Brien are searched as typed.
    QTest::newRow("apostrophe") << u"o'brien"_qs << true;
    QTest::newRow("open bracket") << u"[abc"_qs << false;
    QTest::newRow("empty brackets") << u"x[]"_qs << false;
    // The apostrophe is doubled and the rest is plain text, so this is one valid term. The next
    // row fails for its open bracket.
    QTest::newRow("injection") << u"'; DROP TABLE Literature; --"_qs << true;
    QTest::newRow("injection with a bracket") << u"['; DROP TABLE Literature; --"_qs << false;
    // Cut at " or " into "]", "1=1" and "[". The open bracket in the last term makes the whole
    // criteria invalid.
    QTest::newRow("always true") << u"] or 1=1 or ["_qs << false;
    QTest::newRow("open brackets") << QString(10000, u'[') << false;
    // A set of '[' followed by literal ']': a valid pattern.
    QTest::newRow("nested brackets") << QString(10000, u'[') + QString(10000, u']') << true;
    QTest::newRow("doubled apostrophe") << u"o''brien"_qs << true;
    QTest::newRow("bracket set") << u"[ab]c"_qs << true;
    QTest::newRow("closing bracket alone") << u"a]"_qs << true;
    QTest::newRow("star") << u"*"_qs << true;
    QTest::newRow("megabyte") << QString(1 << 20, u'x') << true;
    // (1 << 20) / 6 is 174762 repeats, so with the final "z" there are 174763 terms, which are
    // refused, while the 5001 terms of the next row pass. Length alone is not the reason, as the
    // single term of a megabyte above is accepted.
    QTest::newRow("megabyte of terms") << u"ab or "_qs.repeated((1 << 20) / 6) + u"z"_qs << false;
    QTest::newRow("many terms") << u"ab or "_qs.repeated(5000) + u"z"_qs << true;
}

void TstSearchCriteria::hostileSearchText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const QString criteria = buildSearchCriteria({u"Title"_qs, u"Keywords"_qs}, true, text);
    CriteriaSql sql;
    QString error;
    QCOMPARE(CriteriaCompiler::compile(criteria, sql, &error), valid);
    // The typed text must not appear in the where part. left(20) keeps the check short for the
    // long rows and takes shorter texts whole.
    if (valid)
        QVERIFY(!sql.where.contains(text.left(20)));
}

QTEST_GUILESS_MAIN(TstSearchCriteria)
#include "tst_searchcriteria.moc"
