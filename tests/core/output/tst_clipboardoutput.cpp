/*
 * Drives the clipboard functions against a ScriptedPort, which lists its calls and holds the text
 * of both clipboard formats for the checks. The RTF converter is pinned first against literal
 * bytes in rtf(), and the clipboard checks then use that same converter to build what they expect.
 * The list copies also take a callback that turns a record number into a citation, and a
 * StatusModel whose break flag cuts a run short. The modifier table is separate from all this: it
 * maps held keys to button actions without any port.
 */
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "output/ClipboardOutput.h"
#include "output/ModifierClicks.h"
#include "output/RtfDocument.h"

#include <QtTest>

using namespace zitavo;

namespace {
const QByteArray
    rtfHead("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Times New Roman;}}\r\n\\f0\\fs24 ");

// The clipboard holds the same text under both formats.
void verifyBothFormats(const ScriptedPort &port, const QString &expected)
{
    // A failing QCOMPARE returns from this helper only, so the calling test still runs its next
    // lines.
    QCOMPARE(port.plainClipboard(), expected);
    // This proves that the two formats agree, not that the RTF itself is right; rtf() covers that.
    QCOMPARE(port.rtfClipboard(), RtfDocument::fromPlainText(expected));
}
} // namespace

// Qt Test runs a slot once for each row built by the slot of the same name ending in _data.
class TstClipboardOutput : public QObject {
    Q_OBJECT
private slots:
    void rtf_data();
    void rtf();
    void copyAndAdd();
    void modifierClicks_data();
    void modifierClicks();
    void listCopy();
    void listCopyBreak();
    void emptyListEmptiesTheClipboard();
};

void TstClipboardOutput::rtf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("plain") << QStringLiteral("Smith (1994)") << QByteArray("Smith (1994)");
    QTest::newRow("backslash and braces") << QStringLiteral("a\\b{c}") << QByteArray("a\\\\b\\{c\\}");
    // The blank ends the control word. Without it a reader would take 417 as the number belonging
    // to \tab.
    QTest::newRow("tab") << QStringLiteral("x\t417") << QByteArray("x\\tab 417");
    // CRLF, a lone LF and a lone CR each give exactly one \par.
    QTest::newRow("line ends") << QStringLiteral("l1\r\nl2\nl3\rl4")
                               << QByteArray("l1\\par\r\nl2\\par\r\nl3\\par\r\nl4");
    // Characters of the code page become two hex digits: ü is fc, the en dash 96, the euro sign
    // 80.
    QTest::newRow("windows-1252") << QStringLiteral("Müller – €") << QByteArray("M\\'fcller \\'96 \\'80");
    QTest::newRow("beyond windows-1252") << QStringLiteral("NF-κB 中") << QByteArray("NF-\\u954?B \\u20013?");
    QTest::newRow("above 32767 negative") << QString(QChar(0xFFFD)) << QByteArray("\\u-3?");
    // Each UTF-16 half is escaped by itself: 0xD83D is 55357 - 65536 = -10179 and 0xDE00 is 56832
    // - 65536 = -8704.
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
    // The length 3 is given because fromUtf16 would otherwise stop at the NUL.
    QTest::newRow("nul dropped") << QString::fromUtf16(u"a\0b", 3) << QByteArray("ab");
}

void TstClipboardOutput::rtf()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, body);
    QCOMPARE(RtfDocument::fromPlainText(text), rtfHead + body + '}');
}

void TstClipboardOutput::copyAndAdd()
{
    ScriptedPort port;
    ClipboardOutput::addCitationToClipboard(port, QStringLiteral("alone"));
    verifyBothFormats(port, QStringLiteral("alone"));

    ClipboardOutput::copyCitationToClipboard(port, QStringLiteral("[1]"));
    // A second copy must replace the first; if it appended, the check would find "[1][1]".
    ClipboardOutput::copyCitationToClipboard(port, QStringLiteral("[1]"));
    verifyBothFormats(port, QStringLiteral("[1]"));
    ClipboardOutput::addCitationToClipboard(port, QStringLiteral("[1]"));
    // Adding puts in no separator, does not drop repeats and keeps the line end.
    ClipboardOutput::addCitationToClipboard(port, QStringLiteral("{2}\r\n"));
    verifyBothFormats(port, QStringLiteral("[1][1]{2}\r\n"));
}

void TstClipboardOutput::listCopy()
{
    ScriptedPort port;
    StatusModel status;
    ClipboardOutput::copyCitationToClipboard(port, QStringLiteral("old"));
    QList<qint32> visited;
    // A false return skips the record without ending the run, so four records are visited but
    // three are counted.
    auto citationOf = [&](qint32 pnum, QString &citation) {
        visited << pnum;
        if (pnum == 2)
            return false; // no longer in the record set
        citation = QStringLiteral("c%1\r\n").arg(pnum);
        return true;
    };
    // The result follows the order of the list, not the record numbers.
    QCOMPARE(ClipboardOutput::copyListToClipboard({3, 1, 2, 4}, citationOf, port, status, port), 3);
    QCOMPARE(visited, (QList<qint32>{3, 1, 2, 4}));
    verifyBothFormats(port, QStringLiteral("c3\r\nc1\r\nc4\r\n"));
    QVERIFY(!status.stopPanelVisible());
    // The old text went first, before any record was made current.
    QCOMPARE(port.calls().at(1).kind, ScriptedPort::Call::Kind::Clipboard);
    // Index 0 is the copy of "old" above, so index 1 is the first call made by the list copy.
    QCOMPARE(port.calls().at(1).text, QString());
}

void TstClipboardOutput::listCopyBreak()
{
    ScriptedPort port;
    StatusModel status;
    // A cancelled save question while record 2 is made current sets the break flag.
    auto citationOf = [&](qint32 pnum, QString &citation) {
        // The flag is set while record 2 is being fetched, yet its citation is still copied: the
        // result is 2, and 3 and 4 are left out.
        if (pnum == 2)
            status.setBreakRequested(true);
        citation = QStringLiteral("c%1;").arg(pnum);
        return true;
    };
    QCOMPARE(ClipboardOutput::copyListToClipboard({1, 2, 3, 4}, citationOf, port, status, port), 2);
    verifyBothFormats(port, QStringLiteral("c1;c2;"));
    // The run takes back the flag itself; a flag left set would also stop the next copy.
    QVERIFY(!status.breakRequested());
    QVERIFY(!status.stopPanelVisible());
    QVERIFY(!port.calls().last().busy);

    // A break asked for through the Stop panel before the first entry copies nothing.
    port.setOnProcessEvents([&] { status.setBreakRequested(true); });
    // The clipboard held "c1;c2;" until here, so the empty result shows that it is cleared even
    // when the break comes first.
    QCOMPARE(ClipboardOutput::copyListToClipboard({1, 2}, citationOf, port, status, port), 0);
    verifyBothFormats(port, QString());
}

void TstClipboardOutput::emptyListEmptiesTheClipboard()
{
    ScriptedPort port;
    StatusModel status;
    ClipboardOutput::copyCitationToClipboard(port, QStringLiteral("old"));
    int asked = 0;
    auto citationOf = [&](qint32, QString &) {
        ++asked;
        return true;
    };
    QCOMPARE(ClipboardOutput::copyListToClipboard({}, citationOf, port, status, port), 0);
    verifyBothFormats(port, QString());
    QCOMPARE(asked, 0);
}

void TstClipboardOutput::modifierClicks_data()
{
    using Add = ModifierClicks::AddAction;
    using Clip = ModifierClicks::ClipboardAction;
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("add");
    QTest::addColumn<int>("clipboard");
    const auto row = [](const char *name, Qt::KeyboardModifiers modifiers, Add add, Clip clip) {
        // Flags and enums travel as plain int, so the columns need no types of their own.
        QTest::newRow(name) << int(modifiers) << int(add) << int(clip);
    };
    row("none", Qt::NoModifier, Add::AddRecord, Clip::Copy);
    // Duplicating needs Shift and nothing else; the rows with Shift plus another key fall back to
    // AddRecord.
    row("Shift", Qt::ShiftModifier, Add::DuplicateRecord, Clip::Add);
    row("Ctrl", Qt::ControlModifier, Add::AddRecord, Clip::Add);
    row("Alt", Qt::AltModifier, Add::AddRecord, Clip::Add);
    row("Shift+Ctrl", Qt::ShiftModifier | Qt::ControlModifier, Add::AddRecord, Clip::Add);
    row("Shift+Alt", Qt::ShiftModifier | Qt::AltModifier, Add::AddRecord, Clip::Add);
    row("Meta", Qt::MetaModifier, Add::AddRecord, Clip::Copy);
    // The keypad flag counts as a further modifier for the add button, while the clipboard button
    // still sees Shift.
    row("Shift on the keypad", Qt::ShiftModifier | Qt::KeypadModifier, Add::AddRecord, Clip::Add);
}

void TstClipboardOutput::modifierClicks()
{
    QFETCH(int, modifiers);
    QFETCH(int, add);
    QFETCH(int, clipboard);
    const auto held = Qt::KeyboardModifiers::fromInt(modifiers);
    QCOMPARE(int(ModifierClicks::addButton(held)), add);
    QCOMPARE(int(ModifierClicks::clipboardButton(held)), clipboard);
}

QTEST_GUILESS_MAIN(TstClipboardOutput)
#include "tst_clipboardoutput.moc"
