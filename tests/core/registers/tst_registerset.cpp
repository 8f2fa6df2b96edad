/*
 * Checks the text form of a register set, in which entries lie between backslashes behind a seed,
 * together with the splitting of record fields into entries and the naming of register files.
 * Membership follows one rule: an entry belongs to a set when the text holds it with a backslash
 * on both sides. Fixed rows state that rule, random texts compare the set's answers with a plain
 * substring search, and add and append show how the text grows. Qt Test runs each data method
 * before the test of the same name, which then runs once for every row and fetches the columns by
 * name.
 */
#include "registers/RegisterEntries.h"
#include "registers/RegisterFiles.h"
#include "registers/RegisterSet.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace zitavo;

class TstRegisterSet : public QObject {
    Q_OBJECT
private slots:
    void membership_data();
    void membership();
    void membershipMatchesTextRuleOnAnyText();
    void addAppendsOnlyNewEntries();
    void listEntries_data();
    void listEntries();
    void keywords_data();
    void keywords();
    void source_data();
    void source();
    void registerFilePath_data();
    void registerFilePath();
};

void TstRegisterSet::membership_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("member");
    const QString two = RegisterSeed + QStringLiteral("APOPTOSIS\\CELL CYCLE\\");
    QTest::newRow("seed frames the empty entry") << RegisterSeed << QString() << true;
    QTest::newRow("seed frames one blank") << RegisterSeed << QStringLiteral(" ") << true;
    QTest::newRow("seed frames nothing else") << RegisterSeed << QStringLiteral("  ") << false;
    QTest::newRow("entry") << two << QStringLiteral("CELL CYCLE") << true;
    QTest::newRow("letter case counts") << two << QStringLiteral("Cell cycle") << false;
    QTest::newRow("part of an entry") << two << QStringLiteral("CELL") << false;
    // The search is for \APOPTOSIS\CELL CYCLE\, which stands in the text as one run. A lookup that
    // knew single entries only would miss it.
    QTest::newRow("backslash spans two entries") << two << QStringLiteral("APOPTOSIS\\CELL CYCLE") << true;
    QTest::newRow("backslash entries in wrong order") << two << QStringLiteral("CELL CYCLE\\APOPTOSIS") << false;
    QTest::newRow("backslash entry past the end") << two << QStringLiteral("CELL CYCLE\\") << false;
    QTest::newRow("backslash entry from the seed") << two << QStringLiteral(" \\APOPTOSIS") << true;
    QTest::newRow("empty text") << QString() << QString() << false;
    QTest::newRow("text without backslash") << QStringLiteral("ABC") << QStringLiteral("ABC") << false;
    // X has a backslash behind it but none in front, and Z the reverse; Y alone is framed on both
    // sides.
    QTest::newRow("unframed start") << QStringLiteral("X\\Y\\Z") << QStringLiteral("X") << false;
    QTest::newRow("framed middle") << QStringLiteral("X\\Y\\Z") << QStringLiteral("Y") << true;
    QTest::newRow("unframed tail") << QStringLiteral("X\\Y\\Z") << QStringLiteral("Z") << false;
    QTest::newRow("empty entry between backslashes") << QStringLiteral("\\A\\\\B\\") << QString() << true;
    QTest::newRow("run over an empty entry") << QStringLiteral("\\A\\\\B\\") << QStringLiteral("A\\\\B") << true;
}

void TstRegisterSet::membership()
{
    QFETCH(QString, text);
    QFETCH(QString, entry);
    QFETCH(bool, member);
    RegisterSet set;
    set.setText(text);
    QCOMPARE(set.contains(entry), member);
    QCOMPARE(text.contains(u'\\' + entry + u'\\'), member); // the table itself follows the text rule
}

// The index must answer exactly as the text rule on any text, however it was made: read
// from a file, grown by add, or by list lines holding backslashes.
void TstRegisterSet::membershipMatchesTextRuleOnAnyText()
{
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20240517);
    // Three of the six characters are backslashes, which makes empty entries, unframed ends and
    // chance matches frequent.
    const QString alphabet = QStringLiteral("\\\\\\AB ");
    auto randomText = [&](int maxLength) {
        QString s;
        const int n = random.bounded(maxLength + 1);
        for (int i = 0; i < n; ++i)
            s.append(alphabet.at(random.bounded(alphabet.size())));
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        RegisterSet set;
        set.setText(randomText(24));
        for (int step = 0; step < 6; ++step) {
            // add may refuse an entry it finds in the set, append does not look. The test need not
            // know which happened, because it takes the set's own text after the step as its
            // reference.
            if (random.bounded(2))
                set.add(randomText(5));
            else
                set.append(randomText(5));
            // Probing after every step catches an index that one change left behind before later
            // changes can hide it.
            for (int probe = 0; probe < 40; ++probe) {
                // Probes can be one character longer than the added pieces and hold backslashes,
                // so some run across several entries.
                const QString entry = randomText(6);
                const bool expected = set.text().contains(u'\\' + entry + u'\\');
                if (set.contains(entry) != expected)
                    QFAIL(qPrintable(QStringLiteral("text [%1] entry [%2]").arg(set.text(), entry)));
            }
        }
    }
}

void TstRegisterSet::addAppendsOnlyNewEntries()
{
    RegisterSet set;
    QVERIFY(set.isEmpty());
    set.seedIfEmpty();
    QCOMPARE(set.text(), RegisterSeed);
    QVERIFY(set.add(u"Nature"));
    QVERIFY(!set.add(u"Nature"));
    QVERIFY(set.add(u"NATURE"));
    QCOMPARE(set.text(), RegisterSeed + QStringLiteral("Nature\\NATURE\\"));
    // append skips the membership test, so the text now holds Nature twice.
    set.append(u"Nature");
    QCOMPARE(set.text(), RegisterSeed + QStringLiteral("Nature\\NATURE\\Nature\\"));

    // A text read from a file may end in characters behind its last backslash: the next
    // entry is appended to them, as the text rule says.
    set.setText(QStringLiteral("\\\\ \\AB"));
    // CD follows AB without a backslash between them, which makes the entry ABCD. add still
    // reports true, though CD by itself is not a member afterwards.
    QVERIFY(set.add(u"CD"));
    QCOMPARE(set.text(), QStringLiteral("\\\\ \\ABCD\\"));
    QVERIFY(set.contains(u"ABCD"));
    QVERIFY(!set.contains(u"CD"));

    // setText with the set's own text keeps it.
    set.setText(set.text());
    QCOMPARE(set.text(), QStringLiteral("\\\\ \\ABCD\\"));
    QVERIFY(set.contains(u"ABCD"));
}

void TstRegisterSet::listEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("seed only") << RegisterSeed << QStringList();
    QTest::newRow("two") << RegisterSeed + QStringLiteral("APOPTOSIS\\CELL CYCLE\\")
                         << QStringList{QStringLiteral("APOPTOSIS"), QStringLiteral("CELL CYCLE")};
    // An entry counts only once a backslash closes it, so B is left out.
    QTest::newRow("characters behind the last backslash")
        << RegisterSeed + QStringLiteral("A\\B") << QStringList{QStringLiteral("A")};
    QTest::newRow("empty entry") << RegisterSeed + QStringLiteral("A\\\\")
                                 << QStringList{QStringLiteral("A"), QString()};
    // The first four characters never form entries, whatever they are.
    QTest::newRow("first four are not the seed")
        << QStringLiteral("abcdEF\\GH\\") << QStringList{QStringLiteral("EF"), QStringLiteral("GH")};
    // Skipping \A\B leaves a single backslash, and that closes one empty entry.
    QTest::newRow("short framed start") << QStringLiteral("\\A\\B\\") << QStringList{QString()};
    QTest::newRow("shorter than four") << QStringLiteral("\\A\\") << QStringList();
}

void TstRegisterSet::listEntries()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QCOMPARE(RegisterSet::listEntries(text), entries);
}

void TstRegisterSet::keywords_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("keywords");
    auto list = [](std::initializer_list<const char *> items) {
        QStringList l;
        for (const char *i : items)
            l.append(QString::fromUtf8(i));
        return l;
    };
    QTest::newRow("three") << QStringLiteral("Apoptosis; cell cycle; p53") << list({"APOPTOSIS", "CELL CYCLE", "P53"});
    // A one-character piece is dropped unless it is the last: A goes, D stays.
    QTest::newRow("one character only at the end") << QStringLiteral("A; Bc; D") << list({"BC", "D"});
    // The character behind a semicolon is taken for the blank of the separator without a look at
    // it, so the c of cell is lost.
    QTest::newRow("character behind ; dropped")
        << QStringLiteral("Apoptosis;cell cycle") << list({"APOPTOSIS", "ELL CYCLE"});
    QTest::newRow("any character dropped") << QStringLiteral("AB;\tCD") << list({"AB", "CD"});
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("middle one character") << QStringLiteral("Ab; C; De") << list({"AB", "DE"});
    QTest::newRow("last one character") << QStringLiteral("Ab; C") << list({"AB", "C"});
    QTest::newRow("two semicolons") << QStringLiteral(";;") << QStringList();
    QTest::newRow("blanks") << QStringLiteral("    ") << QStringList();
    // The first semicolon ends ab and swallows the second, so no empty piece arises between them.
    QTest::newRow("second ; is the dropped character") << QStringLiteral("ab;;cd") << list({"AB", "CD"});
    QTest::newRow("trailing separator") << QStringLiteral("AB; ") << list({"AB"});
    // x shrinks to one character and is dropped as a middle piece; y does too but is kept as the
    // last one.
    QTest::newRow("blanks trimmed before the length test") << QStringLiteral(" x ;  y") << list({"Y"});
    QTest::newRow("duplicates kept") << QStringLiteral("ab; AB") << list({"AB", "AB"});
    QTest::newRow("non-ASCII upper case") << QStringLiteral("Müller; über") << list({"MÜLLER", "ÜBER"});
    QTest::newRow("backslash kept") << QStringLiteral("a\\b; cd") << list({"A\\B", "CD"});
    // The emoji takes two UTF-16 units. Dropping one unit would leave half a pair in front of cd.
    QTest::newRow("a surrogate pair dropped whole")
        << QStringLiteral("ab;\U0001F600cd; xy;\U0001F600") << list({"AB", "CD", "XY"});
    QTest::newRow("tab is no blank") << QStringLiteral("\tab") << list({"\tAB"});
}

void TstRegisterSet::keywords()
{
    QFETCH(QString, field);
    QFETCH(QStringList, keywords);
    QCOMPARE(RegisterEntries::keywords(field), keywords);
}

void TstRegisterSet::source_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("source");
    QTest::newRow("kept") << QStringLiteral("J. Biol. Chem.") << QStringLiteral("J. Biol. Chem.");
    QTest::newRow("blanks stripped") << QStringLiteral("  Nature  ") << QStringLiteral("Nature");
    QTest::newRow("case kept") << QStringLiteral("NATURE") << QStringLiteral("NATURE");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
}

void TstRegisterSet::source()
{
    QFETCH(QString, field);
    QFETCH(QString, source);
    QCOMPARE(RegisterEntries::source(field).toString(), source);
}

void TstRegisterSet::registerFilePath_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("src");
    QTest::newRow("plain") << QStringLiteral("C:\\LIT\\REFS.MDB") << QStringLiteral("C:\\LIT\\REFS.key")
                           << QStringLiteral("C:\\LIT\\REFS.src");
    QTest::newRow("dot in a folder name")
        << QStringLiteral("D:\\DATA.V2\\LIT.MDB") << QStringLiteral("D:\\DATA.V2\\LIT.key")
        << QStringLiteral("D:\\DATA.V2\\LIT.src");
    QTest::newRow("two dots in the name")
        << QStringLiteral("/home/u/refs.2024.mdb") << QStringLiteral("/home/u/refs.2024.key")
        << QStringLiteral("/home/u/refs.2024.src");
    // The dot in the folder u.v2 is no extension: only the file name is searched, and the register
    // extension is added to it.
    QTest::newRow("no dot") << QStringLiteral("/home/u.v2/refs") << QStringLiteral("/home/u.v2/refs.key")
                            << QStringLiteral("/home/u.v2/refs.src");
    QTest::newRow("leading dot only") << QStringLiteral("/home/u/.refs") << QStringLiteral("/home/u/.refs.key")
                                      << QStringLiteral("/home/u/.refs.src");
    QTest::newRow("relative without folder")
        << QStringLiteral("refs") << QStringLiteral("refs.key") << QStringLiteral("refs.src");
    // An empty path stays empty instead of becoming a bare .key or .src.
    QTest::newRow("no library") << QString() << QString() << QString();
}

void TstRegisterSet::registerFilePath()
{
    QFETCH(QString, database);
    QFETCH(QString, key);
    QFETCH(QString, src);
    QCOMPARE(RegisterFiles::registerFilePath(database, QStringLiteral("key")), key);
    QCOMPARE(RegisterFiles::registerFilePath(database, QStringLiteral("src")), src);
}

// The main made here runs on QCoreApplication, so no display is needed. The moc file is included
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstRegisterSet)
#include "tst_registerset.moc"
