/*
 * Checks how citation text is laid out on a page and how the page settings behave, with plain
 * numbers in place of a real font or printer. Text goes through wrapCitationLines with a frame and
 * a width function, and the placed lines are compared as one string. The frame is either written
 * by hand or derived by PageSettingsRules::frame from PrinterSettings and a page size in
 * centimetres. The settings tests put texts into a PrinterSettings, apply one rule and read the
 * texts back. Where a rule warns the user, a ScriptedPort collects the message so that it can be
 * compared.
 */
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"
#include "output/FormatLibrary.h"
#include "output/PageSettingsRules.h"
#include "output/PrintPanelState.h"
#include "output/WrapCitationLines.h"

#include <QtTest>

using namespace zitavo;

namespace {
// Every character a quarter of a centimetre wide.
double fixedWidth(const QString &text)
{
    // The width grows strictly with the character count, so the expected breaks can be counted by
    // hand: ten characters are 2.5 cm, sixty are 15 cm.
    return 0.25 * double(text.size());
}

// "page/y/text" for each line, joined by "|".
QString describe(const QList<PlacedLine> &lines)
{
    QStringList parts;
    // The text is filled in last, so a percent sign and digit inside it can't be taken for a place
    // marker. No lines give an empty string, while an empty line still shows as "0/1.5/".
    for (const PlacedLine &l : lines)
        parts << QStringLiteral("%1/%2/%3").arg(l.page).arg(l.y).arg(l.text);
    return parts.join(u'|');
}

// Ten characters to a line, five lines to a page: y = 1, 1.5, 2, 2.5, 3.
WrapFrame smallFrame()
{
    WrapFrame f;
    f.top = 1;
    f.left = 2;
    f.width = 2.5;
    // A line fits while y + lineStep + letterHeight does not pass the bottom: 3 + 0.5 + 0.5 = 4
    // still fits, 3.5 would need 4.5. Changing any of these values changes the page breaks
    // expected in wrap_data().
    f.bottom = 4;
    f.lineStep = 0.5;
    f.letterHeight = 0.5;
    return f;
}
} // namespace

// QtTest runs each private slot as a test. A slot ending in _data only fills the table for its
// namesake, which then runs once per row, so the two names must stay in step, as must the column
// names and types that QFETCH asks for.
class TstPrintLayout : public QObject {
    Q_OBJECT
private slots:
    void wrap_data();
    void wrap();
    void lineTooHighForAnyPage();
    void pageOfTwentyByTwentyEight();
    void leadingNumber_data();
    void leadingNumber();
    void keyRules_data();
    void keyRules();
    void leaveRules_data();
    void leaveRules();
    void marginCheck();
    void previewCheck_data();
    void previewCheck();
    void previewCaption();
};

void TstPrintLayout::wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line breaks") << "one\r\ntwo\r\nthree" << false << "0/1/one|0/1.5/two|0/2/three";
    // Two breaks in a row give a line with no text that still takes up a line step, so "b" lands
    // at y = 2, not 1.5.
    QTest::newRow("empty line kept") << "a\r\n\r\nb" << false << "0/1/a|0/1.5/|0/2/b";
    // A break ends a line but doesn't open another one unless text follows.
    QTest::newRow("no empty line after a final break") << "abc\r\n" << false << "0/1/abc";
    QTest::newRow("lone LF and lone CR break too") << "a\nb\rc" << false << "0/1/a|0/1.5/b|0/2/c";
    QTest::newRow("exactly the width fits") << "abcdefghij" << false << "0/1/abcdefghij";
    // The first ten characters, including the second blank, fill the width; the first "c"
    // overflows. The line is cut behind that blank, which stays at its end.
    QTest::newRow("break after the last blank") << "aaaa bbbb cccc" << false << "0/1/aaaa bbbb |0/1.5/cccc";
    QTest::newRow("break after a hyphen") << "aaaa-bbbbbbb" << false << "0/1/aaaa-|0/1.5/bbbbbbb";
    // The blank at position 2 and the hyphen at position 4 both allow a break; the later one wins,
    // so the line holds as much as possible.
    QTest::newRow("last of blank and hyphen") << "a b-cdefghijk" << false << "0/1/a b-|0/1.5/cdefghijk";
    // The blank is the eleventh character and so lies past the width, yet it stays on the first
    // line instead of opening the next one.
    QTest::newRow("blank that overflows ends its line") << "abcdefghij klm" << false << "0/1/abcdefghij |0/1.5/klm";
    // With no blank or hyphen to break at, 25 characters are cut by width alone into 10, 10 and 5.
    QTest::newRow("long word broken where it no longer fits")
        << "abcdefghijklmnopqrstuvwxy" << false << "0/1/abcdefghij|0/1.5/klmnopqrst|0/2/uvwxy";
    QTest::newRow("empty text") << "" << false << "";
    QTest::newRow("preview stops at the full page")
        << "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7" << false << "0/1/1|0/1.5/2|0/2/3|0/2.5/4|0/3/5";
    QTest::newRow("print goes on on a new page")
        << "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7" << true << "0/1/1|0/1.5/2|0/2/3|0/2.5/4|0/3/5|1/1/6|1/1.5/7";
    // There is no line break in this text, so the page change comes from wrapping alone: five
    // pieces of ten characters fill page 0 and "ffff" is the sixth line.
    QTest::newRow("wrapped lines count for the page")
        << "aaaa aaaa bbbb bbbb cccc cccc dddd dddd eeee eeee ffff" << true
        << "0/1/aaaa aaaa |0/1.5/bbbb bbbb |0/2/cccc cccc |0/2.5/dddd dddd |0/3/eeee eeee |1/1/ffff";
}

void TstPrintLayout::wrap()
{
    QFETCH(QString, text);
    QFETCH(bool, print);
    QFETCH(QString, expected);
    const QList<PlacedLine> lines =
        wrapCitationLines(text, smallFrame(), fixedWidth, print ? WrapMode::Print : WrapMode::Preview);
    QCOMPARE(describe(lines), expected);
    for (const PlacedLine &l : lines)
        QCOMPARE(l.x, 2.0);
}

void TstPrintLayout::lineTooHighForAnyPage()
{
    // With the bottom at 1.5 even the first line fails, as 1 + 0.5 + 0.5 = 2. Print mode must
    // still place one line on each page, or it would turn pages without end; the preview has just
    // one page and shows nothing.
    WrapFrame f = smallFrame();
    f.bottom = 1.5;
    QCOMPARE(describe(wrapCitationLines(QStringLiteral("a\r\nb"), f, fixedWidth, WrapMode::Print)), "0/1/a|1/1/b");
    QCOMPARE(describe(wrapCitationLines(QStringLiteral("a\r\nb"), f, fixedWidth, WrapMode::Preview)), QString());
    // A character wider than the whole line still advances the layout.
    f = smallFrame();
    // One character needs 0.25 cm of the 0.1 available. It is placed all the same, one to a line,
    // because a line that took no character would never use up the text.
    f.width = 0.1;
    QCOMPARE(describe(wrapCitationLines(QStringLiteral("ab"), f, fixedWidth, WrapMode::Preview)), "0/1/a|0/1.5/b");
}

void TstPrintLayout::pageOfTwentyByTwentyEight()
{
    const PrinterSettings defaults;
    // The default margins are 2.5 cm on each side: the width is 20 - 5 = 15 and the bottom 28 -
    // 2.5 = 25.5. A row space of 1 leaves the line step at the letter height of 0.5.
    const WrapFrame preview = PageSettingsRules::frame(defaults, 20, 28, 0.5, WrapMode::Preview);
    QCOMPARE(preview.width, 15.0);
    QCOMPARE(preview.top, 2.5);
    QCOMPARE(preview.left, 2.5);
    QCOMPARE(preview.bottom, 25.5);
    QCOMPARE(preview.lineStep, 0.5);
    // The print frame starts 2 cm lower than the preview, as the form feed is added to the top
    // margin: 2.5 + 2 = 4.5.
    const WrapFrame print = PageSettingsRules::frame(defaults, 20, 28, 0.5, WrapMode::Print);
    QCOMPARE(print.top, 4.5);

    // Sixty characters of a quarter centimetre fill the 15 cm; the sixty-first breaks the line.
    const QString words = QStringLiteral("word ").repeated(13); // 65 characters
    // Twelve times "word " makes exactly 60 characters, so the thirteenth goes to a line of its
    // own.
    const QString text = QStringLiteral("Title line\r\n") + words;
    const QList<PlacedLine> shown = wrapCitationLines(text, preview, fixedWidth, WrapMode::Preview);
    QCOMPARE(describe(shown), QStringLiteral("0/2.5/Title line|0/3/") + QStringLiteral("word ").repeated(12) +
                                  QStringLiteral("|0/3.5/word "));
    const QList<PlacedLine> printed = wrapCitationLines(text, print, fixedWidth, WrapMode::Print);
    QCOMPARE(printed.first().y, 4.5);

    // A long text: the preview shows the 45 lines of its first page (2.5 + 44 * 0.5 + 1 = 25.5);
    // the printout puts 41 lines on a page (from 4.5 cm) and continues on further pages that
    // start at Top + FormFeed.
    QStringList many;
    for (int i = 0; i < 100; ++i)
        many << QString::number(i);
    const QString longText = many.join(QStringLiteral("\r\n"));
    const QList<PlacedLine> firstPage = wrapCitationLines(longText, preview, fixedWidth, WrapMode::Preview);
    QCOMPARE(firstPage.size(), 45);
    QCOMPARE(firstPage.last().y, 24.5);
    const QList<PlacedLine> pages = wrapCitationLines(longText, print, fixedWidth, WrapMode::Print);
    // Print mode drops nothing: 41 lines on page 0, 41 on page 1 and the remaining 18 on page 2.
    // Index 40 is therefore the last line of the first page and index 41 the first of the second.
    QCOMPARE(pages.size(), 100);
    QCOMPARE(pages.at(40).page, 0);
    QCOMPARE(pages.at(40).y, 24.5);
    QCOMPARE(pages.at(41).page, 1);
    QCOMPARE(pages.at(41).y, 4.5);
    QCOMPARE(pages.last().page, 2);
}

void TstPrintLayout::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal") << "2.5" << 2.5;
    QTest::newRow("blanks and unit") << "  3cm" << 3.0;
    // Only a point separates decimals here, so "2,5" reads as 2. That is why keyReleased() turns a
    // typed comma into a point.
    QTest::newRow("comma ends the number") << "2,5" << 2.0;
    QTest::newRow("negative") << "-1.5" << -1.5;
    QTest::newRow("point first") << ".5" << 0.5;
    // Reading stops at the "e", so the result is 1 and not 1000, as a general number parser would
    // give.
    QTest::newRow("no exponent") << "1e3" << 1.0;
    QTest::newRow("text") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
}

void TstPrintLayout::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(PrinterSettings::leadingNumber(text), value);
}

void TstPrintLayout::keyRules_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<QString>("rowSpaceAfter");
    QTest::addColumn<int>("caretAfter");
    const int top = int(PageSetting::Top);
    const int rowSpace = int(PageSetting::RowSpace);
    QTest::newRow("comma becomes a point") << top << "2,5" << 2 << "2.5"
                                           << "1" << 2;
    // Comma and point are both one character long, so the caret keeps its position after the
    // replacement, even when it stands before the comma.
    QTest::newRow("caret kept in the middle") << top << "12,75" << 1 << "12.75"
                                              << "1" << 1;
    // While the user types, a small or empty row space stays as typed (checked when the box is left).
    QTest::newRow("zero row space") << rowSpace << "0" << 1 << "0"
                                    << "0" << 1;
    QTest::newRow("empty row space") << rowSpace << "" << 0 << ""
                                     << "" << 0;
    QTest::newRow("row space 0,7") << rowSpace << "0,7" << 3 << "0.7"
                                   << "0.7" << 3;
    QTest::newRow("row space 1,5") << rowSpace << "1,5" << 3 << "1.5"
                                   << "1.5" << 3;
    QTest::newRow("row space at the limit") << rowSpace << "0.5" << 3 << "0.5"
                                            << "0.5" << 3;
}

void TstPrintLayout::keyRules()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(QString, boxAfter);
    QFETCH(QString, rowSpaceAfter);
    QFETCH(int, caretAfter);
    PrinterSettings s;
    s.pageTexts[box] = typed;
    // The settings are changed in place and the returned value is the new caret position. RowSpace
    // is compared as well, so a key typed in the Top box must leave it at its default of "1".
    QCOMPARE(PageSettingsRules::keyReleased(s, box, caret), caretAfter);
    QCOMPARE(s.pageTexts.at(box), boxAfter);
    QCOMPARE(s.text(PageSetting::RowSpace), rowSpaceAfter);
}

void TstPrintLayout::leaveRules_data()
{
    QTest::addColumn<QString>("rowSpace");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changed");
    QTest::newRow("zero") << "0"
                          << "0.5" << true;
    QTest::newRow("empty") << ""
                           << "0.5" << true;
    QTest::newRow("text") << "abc"
                          << "0.5" << true;
    // Just below the limit of 0.5, so the value is raised. The next row sits on the limit and must
    // stay untouched and be reported as unchanged.
    QTest::newRow("0.49") << "0.49"
                          << "0.5" << true;
    QTest::newRow("at the limit") << "0.5"
                                  << "0.5" << false;
    QTest::newRow("2.53") << "2.53"
                          << "2.53" << false;
}

void TstPrintLayout::leaveRules()
{
    QFETCH(QString, rowSpace);
    QFETCH(QString, after);
    QFETCH(bool, changed);
    PrinterSettings s;
    s.pageTexts[int(PageSetting::RowSpace)] = rowSpace;
    // Top is emptied in each row to show that leaving a box corrects RowSpace alone; the returned
    // flag must not count it either.
    s.pageTexts[int(PageSetting::Top)] = QString();
    QCOMPARE(PageSettingsRules::boxLeft(s), changed);
    QCOMPARE(s.text(PageSetting::RowSpace), after);
    // Only RowSpace has a lower limit: an empty margin stays empty (it reads 0).
    QCOMPARE(s.text(PageSetting::Top), QString());
}

void TstPrintLayout::marginCheck()
{
    ScriptedPort port;
    PrinterSettings s;
    QVERIFY(PageSettingsRules::checkMargins(s, 20, 28, port));
    QVERIFY(port.messages().isEmpty());

    // 12 + 12 = 24 cm exceeds the page width of 20, so both sides go to "2". Top and Bottom still
    // fit and keep their "2.5".
    s.pageTexts[int(PageSetting::Left)] = QStringLiteral("12");
    s.pageTexts[int(PageSetting::Right)] = QStringLiteral("12");
    QVERIFY(!PageSettingsRules::checkMargins(s, 20, 28, port));
    QCOMPARE(port.messageTexts(), QStringList{QStringLiteral("Margin out of space.\r\nSetting to stardard values!")});
    QCOMPARE(port.messages().first().title, QStringLiteral("Zitavo"));
    QCOMPARE(s.pageTexts, (QStringList{"2", "2.5", "2", "2", "2.5", "1"}));

    // Both pairs out of space: Top and Bottom are reset first, Left and Right at the next check.
    port.clear();
    s = PrinterSettings();
    // Top + Bottom is 30 on a page of 28, Left + Right is 30 on a page of 20. One check repairs
    // one pair and gives one message, so it takes two failing checks before the third succeeds.
    s.pageTexts = QStringList{"2", "20", "15", "15", "10", "1"};
    QVERIFY(!PageSettingsRules::checkMargins(s, 20, 28, port));
    QCOMPARE(s.pageTexts, (QStringList{"2", "2", "15", "15", "2", "1"}));
    QVERIFY(!PageSettingsRules::checkMargins(s, 20, 28, port));
    QCOMPARE(s.pageTexts, (QStringList{"2", "2", "2", "2", "2", "1"}));
    QCOMPARE(port.messages().size(), 2);
    QVERIFY(PageSettingsRules::checkMargins(s, 20, 28, port));
}

void TstPrintLayout::previewCheck_data()
{
    QTest::addColumn<bool>("fontUsable");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("leftAfter");
    const QString fontMessage = QStringLiteral("Font not printable...");
    const QString marginMessage = QStringLiteral("Margin out of space.\r\nSetting to stardard values!");
    QTest::newRow("usable font, margins fit") << true << "2" << true << QString() << "2";
    // 19 plus the default right margin of 2.5 is 21.5, more than the 20 cm page. The preview isn't
    // drawn this time, though the margins have already been reset.
    QTest::newRow("usable font, margins out of space") << true << "19" << false << marginMessage << "2";
    // The font is tested first and ends the check, so the bad margin of 19 stays and only the font
    // message appears.
    QTest::newRow("unusable font: no margin check") << false << "19" << false << fontMessage << "19";
    QTest::newRow("unusable font, margins fit") << false << "2" << false << fontMessage << "2";
}

void TstPrintLayout::previewCheck()
{
    QFETCH(bool, fontUsable);
    QFETCH(QString, left);
    QFETCH(bool, drawn);
    QFETCH(QString, message);
    QFETCH(QString, leftAfter);
    ScriptedPort port;
    StatusModel status;
    RecordStore store;
    FormatLibrary formats;
    // The objects are declared in the order in which they build on one another; locals are
    // destroyed in reverse, so the panel goes before the citations and the formats.
    CitationOutput citations(formats, store, status, port);
    PrintPanelState panel(formats, citations);
    PrinterSettings settings = formats.printerSettings();
    settings.pageTexts[int(PageSetting::Left)] = left;
    // The edited copy has to be handed back, because the panel takes its settings from the format
    // library. A reset margin is read from there too.
    formats.setPrinterSettings(settings);
    QCOMPARE(panel.checkPreview(fontUsable, 20, 28, port), drawn);
    QCOMPARE(port.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(formats.printerSettings().text(PageSetting::Left), leftAfter);
}

void TstPrintLayout::previewCaption()
{
    // Sizes are cut to one decimal, not rounded: 19.99 would otherwise read 20. A whole number is
    // shown without a decimal.
    QCOMPARE(PageSettingsRules::previewCaption(19.99, 28.35), QStringLiteral("Preview: 19.9 x 28.3 cm"));
    QCOMPARE(PageSettingsRules::previewCaption(19.9, 28.3), QStringLiteral("Preview: 19.9 x 28.3 cm"));
    QCOMPARE(PageSettingsRules::previewCaption(20, 28), QStringLiteral("Preview: 20 x 28 cm"));
}

// Runs without a GUI application, which works because the font's state and the text widths are
// passed in as plain values.
QTEST_GUILESS_MAIN(TstPrintLayout)
#include "tst_printlayout.moc"
