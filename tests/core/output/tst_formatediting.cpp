/*
 * Checks the edits made to a citation template while its text is being changed: inserting a field
 * from the list, the quick insert buttons and the change of a typed bracket. Each call takes the
 * text and the caret and returns a TemplateEdit with the new text, the new caret and, for a
 * refused edit, a message. A field from the list is refused inside another field, while a quick
 * insert is not.
 */
#include "output/FormatEditing.h"
#include "output/OutputMessages.h"

#include <QtTest>

using namespace zitavo;

class TstFormatEditing : public QObject {
    Q_OBJECT
private slots:
    void tokenList();
    void insertToken_data();
    void insertToken();
    void quickInsert_data();
    void quickInsert();
    void typedBrackets_data();
    void typedBrackets();
};

void TstFormatEditing::tokenList()
{
    const QStringList &list = FormatEditing::tokenList();
    // The exact count makes a token added or lost by accident fail here, so it has to change along
    // with the list.
    QCOMPARE(list.size(), 18);
    QCOMPARE(list.first(), QStringLiteral("->"));
    QVERIFY(list.contains(QStringLiteral("Au1, A., Au2, B. and Au3, C.")));
    QVERIFY(list.contains(QStringLiteral("Number")));
    // Neighbours are compared, hence the start at 1; equal ones would pass. The order ignores
    // case, and "->" leads because "-" sorts before letters.
    for (int i = 1; i < list.size(); ++i)
        QVERIFY(list.at(i - 1).compare(list.at(i), Qt::CaseInsensitive) <= 0);
}

void TstFormatEditing::insertToken_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::addColumn<int>("expectedCaret");
    // "[Year]" has six characters, so in the accepted rows the new caret is the old one, once
    // clamped, plus 6.
    QTest::newRow("empty template") << QString() << 0 << QStringLiteral("[Year]") << 6;
    QTest::newRow("between texts") << QStringLiteral("ab") << 1 << QStringLiteral("a[Year]b") << 7;
    // Position 7 is just behind the "]" of "[Title]". The next bracket ahead is a "[", so the
    // caret is outside a field and ends at 7 + 6 = 13.
    QTest::newRow("behind ] before another token")
        << QStringLiteral("[Title][Page]") << 7 << QStringLiteral("[Title][Year][Page]") << 13;
    QTest::newRow("at the start before a token")
        << QStringLiteral("[Title]") << 0 << QStringLiteral("[Year][Title]") << 6;
    QTest::newRow("at the end") << QStringLiteral("[Title]") << 7 << QStringLiteral("[Title][Year]") << 13;
    // One step behind the "[" already counts as inside, since the next bracket ahead is the "]".
    QTest::newRow("directly behind [") << QStringLiteral("[Title]") << 1 << QString() << 1;
    QTest::newRow("inside the last token") << QStringLiteral("x [Title]") << 5 << QString() << 5;
    // A "]" ahead with no "[" before it is enough to refuse, although no field was opened here.
    QTest::newRow("a ] follows and no [") << QStringLiteral("a ] b") << 0 << QString() << 0;
    // The "]" at 6 comes before the "[" at 8, so a later field does not hide that the caret is
    // inside this one.
    QTest::newRow("inside an earlier token") << QStringLiteral("[Title] [Page]") << 3 << QString() << 3;
    // 99 becomes 2, the length of the text, and 2 + 6 = 8.
    QTest::newRow("caret beyond the end is clamped") << QStringLiteral("ab") << 99 << QStringLiteral("ab[Year]") << 8;
    QTest::newRow("negative caret is clamped") << QStringLiteral("ab") << -3 << QStringLiteral("[Year]ab") << 6;
}

void TstFormatEditing::insertToken()
{
    QFETCH(QString, templ);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    // The name is passed without brackets; insertToken adds them.
    const TemplateEdit edit = FormatEditing::insertToken(templ, caret, QStringLiteral("Year"));
    if (expected.isEmpty()) {
        QVERIFY(edit.refused);
        QCOMPARE(edit.message, QStringLiteral("You must not enter a field within another one!"));
        // A refused edit hands back the text and the caret as they were, so a caller can apply the
        // result either way.
        QCOMPARE(edit.text, templ);
    } else {
        QVERIFY(!edit.refused);
        QVERIFY(edit.message.isEmpty());
        QCOMPARE(edit.text, expected);
    }
    QCOMPARE(edit.caret, expectedCaret);
}

void TstFormatEditing::quickInsert_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");
    // Inside a token, without the check.
    QTest::newRow("->") << FormatEditing::quickInsertTab() << QStringLiteral("[Ti[->]tle]") << 7;
    // "[Keywords]" and "[Abstract]" both have ten characters, so the caret goes from 3 to 13;
    // "[->]" has four and gives 7.
    QTest::newRow("Ky") << FormatEditing::quickInsertKeywords() << QStringLiteral("[Ti[Keywords]tle]") << 13;
    QTest::newRow("Ab") << FormatEditing::quickInsertAbstract() << QStringLiteral("[Ti[Abstract]tle]") << 13;
}

void TstFormatEditing::quickInsert()
{
    QFETCH(QString, token);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    // insertToken would refuse this caret, as it lies between "[" and "]".
    const TemplateEdit edit = FormatEditing::insertQuickToken(QStringLiteral("[Title]"), 3, token);
    QVERIFY(!edit.refused);
    QCOMPARE(edit.text, expected);
    QCOMPARE(edit.caret, expectedCaret);
}

void TstFormatEditing::typedBrackets_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    // Windows reports AltGr as Ctrl+Alt, and on a German keyboard AltGr with 8 and 9 types "[" and
    // "]".
    const int ctrlAlt = int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("ctrl+alt+8 after [") << QStringLiteral("a[b") << 2 << int(Qt::Key_8) << ctrlAlt
                                        << QStringLiteral("a(b");
    QTest::newRow("ctrl+alt+9 after ]") << QStringLiteral("a]b") << 2 << int(Qt::Key_9) << ctrlAlt
                                        << QStringLiteral("a)b");
    // The keypad flag is ignored, but Shift is not: the row with Shift added leaves the bracket
    // alone.
    QTest::newRow("keypad flag ignored") << QStringLiteral("[") << 1 << int(Qt::Key_8)
                                         << int(ctrlAlt | Qt::KeypadModifier) << QStringLiteral("(");
    QTest::newRow("other character kept")
        << QStringLiteral("ab") << 2 << int(Qt::Key_8) << ctrlAlt << QStringLiteral("ab");
    // There is no character before caret 0, so nothing may be read or replaced, even though a "["
    // follows.
    QTest::newRow("caret at the start") << QStringLiteral("[a") << 0 << int(Qt::Key_8) << ctrlAlt
                                        << QStringLiteral("[a");
    QTest::newRow("with shift too") << QStringLiteral("[") << 1 << int(Qt::Key_8) << int(ctrlAlt | Qt::ShiftModifier)
                                    << QStringLiteral("[");
    QTest::newRow("ctrl only") << QStringLiteral("[") << 1 << int(Qt::Key_8) << int(Qt::ControlModifier)
                               << QStringLiteral("[");
    QTest::newRow("another key") << QStringLiteral("[") << 1 << int(Qt::Key_7) << ctrlAlt << QStringLiteral("[");
}

void TstFormatEditing::typedBrackets()
{
    QFETCH(QString, templ);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    // The key is handled on release, when the typed bracket already stands before the caret.
    const TemplateEdit edit = FormatEditing::keyReleased(templ, caret, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit.text, expected);
    // One character replaces one, so the caret stays where it was.
    QCOMPARE(edit.caret, caret);
    QVERIFY(!edit.refused);
}

QTEST_GUILESS_MAIN(TstFormatEditing)
#include "tst_formatediting.moc"
