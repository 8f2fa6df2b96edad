/*
 * Checks how text gets from bytes to strings and back, first in memory with TextCodec, then
 * through files in a temporary folder. Decoding takes valid UTF-8 as such and falls back to
 * Windows-1252; encoding prefers Windows-1252 and turns to UTF-8 with a byte-order mark when the
 * text would not come back otherwise. The file tests write known bytes, read them as lines or
 * pieces and compare. The writer tests also look at the folder itself, since a file must appear
 * whole on commit or stay as it was.
 */
#include "base/TextFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

namespace {
// Opens without QIODevice::Text, so that line ends reach the disk unchanged on every platform. The
// write counts as done when the full number of bytes was taken; the file closes as f goes out of
// scope.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class TstTextFile : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void windows1252RoundTrip();
    void oneCharacterAnywhereInALongText();
    void encodeChoosesEncoding();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void readerLineEnds();
    void readerLongLines();
    void utf8ValidatorInRuns_data();
    void utf8ValidatorInRuns();
    void readerErrors();
    void readerPieces_data();
    void readerPieces();
    void writerUpgradesToUtf8();
    void writerKeepsOldFileOnFailure();
};

void TstTextFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("abc") << QStringLiteral("abc");
    // The literal is split because a hex escape takes as many hex digits as follow: "\xbaB" would
    // be read as one number, B being a hex digit.
    QTest::newRow("utf8 without bom") << QByteArray("NF-\xce\xba"
                                                    "B")
                                      << QStringLiteral("NF-κB");
    QTest::newRow("utf8 with bom") << QByteArray("\xEF\xBB\xBFM\xc3\xbcller") << QStringLiteral("Müller");
    QTest::newRow("cp1252 umlaut") << QByteArray("M\xfcller") << QStringLiteral("Müller");
    QTest::newRow("cp1252 euro and quotes") << QByteArray("\x80 \x93x\x94") << QStringLiteral("€ “x”");
    // The first two bytes alone would be a valid "ü", but the lone FC makes the whole text
    // invalid. The fallback covers all of it, so C3 BC turns into the two characters "Ã¼".
    QTest::newRow("invalid utf8 falls back") << QByteArray("\xc3\xbc\xfc") << QStringLiteral("Ã¼ü");
    // One mark at the start is dropped as a signature; the same three bytes behind it are text.
    QTest::newRow("U+FEFF behind the byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QChar(0xFEFF) + QStringLiteral("x");
    // Windows-1252 gives these five bytes no character. They become the control characters of the
    // same number, which lets the round trip below work for all 256 byte values.
    QTest::newRow("undefined bytes kept")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d");
}

void TstTextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decode(bytes), text);
}

void TstTextFile::windows1252RoundTrip()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = TextCodec::decodeWindows1252(all);
    QVERIFY(TextCodec::fitsWindows1252(text));
    QCOMPARE(TextCodec::encodeWindows1252(text), all);
}

// Long texts are tested in blocks: a character outside ASCII at any place of a block, or of
// the rest behind the last whole block, is still seen.
void TstTextFile::oneCharacterAnywhereInALongText()
{
    for (int length = 1; length <= 40; ++length) {
        for (int at = 0; at < length; ++at) {
            // Three kinds of character: é has its own code as its byte, € has a byte (80) that
            // differs from its code, and 中 has no byte in Windows-1252 and is written as "?".
            for (const char16_t special : {u'\u00e9', u'\u20ac', u'\u4e2d'}) {
                QString text(length, u'a');
                text[at] = QChar(special);
                QByteArray expected(length, 'a');
                expected[at] = special == u'\u00e9' ? '\xe9' : special == u'\u20ac' ? '\x80' : '?';
                const QString where =
                    QStringLiteral("length %1, at %2, U+%3").arg(length).arg(at).arg(int(special), 0, 16);
                QVERIFY2(TextCodec::fitsWindows1252(text) == (special != u'\u4e2d'), qPrintable(where));
                QVERIFY2(TextCodec::encodeWindows1252(text) == expected, qPrintable(where));
                // Encoded and checked in one pass: the same bytes, or none when a character has no byte.
                bool fits = false;
                const QByteArray checked = TextCodec::encodeWindows1252(text, &fits);
                QVERIFY2(fits == (special != u'\u4e2d'), qPrintable(where));
                QVERIFY2(checked == (fits ? expected : QByteArray()), qPrintable(where));
                // The same place in bytes: a lone continuation byte is no UTF-8, a whole sequence is.
                QByteArray bytes(length, 'a');
                bytes[at] = '\x80';
                // A validator keeps its state from one feed to the next, so every text gets a new
                // one.
                TextCodec::Utf8Validator invalid;
                invalid.feed(bytes);
                QVERIFY2(!invalid.finish(), qPrintable(where));
                TextCodec::Utf8Validator valid;
                // As UTF-8 the special character takes two or three bytes, so the text is longer
                // here than length and the rest behind it shifts.
                valid.feed(text.toUtf8());
                QVERIFY2(valid.finish() && valid.sawNonAscii(), qPrintable(where));
            }
        }
    }
}

void TstTextFile::encodeChoosesEncoding()
{
    QCOMPARE(TextCodec::encode(u"Müller €"), QByteArray("M\xfcller \x80"));
    // One character outside Windows-1252 moves the whole text to UTF-8, and the mark in front
    // tells a reader so.
    QCOMPARE(TextCodec::encode(u"NF-κB"), QByteArray("\xEF\xBB\xBFNF-\xce\xba"
                                                     "B"));
}

void TstTextFile::writtenTextReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("windows-1252") << QStringLiteral("Müller €") << false;
    QTest::newRow("beyond windows-1252") << QStringLiteral("NF-κB") << true;
    // Fits Windows-1252, but its bytes C3 BC are UTF-8 for "ü": written as UTF-8, it comes back.
    QTest::newRow("bytes that read as utf8") << QStringLiteral("fÃ¼r") << true;
    QTest::newRow("bytes that begin like a byte-order mark") << QStringLiteral("ï»¿abc") << true;
    // Each line begins with U+FEFF, the byte-order mark's character: it stays a character.
    QTest::newRow("lines that begin with U+FEFF") << QChar(0xFEFF) + QStringLiteral("abc") << true;
    // The bytes C3 BC FC are not valid UTF-8, so decoding falls back to Windows-1252 by itself and
    // no mark is needed. Without the last character the text would need UTF-8, like the "fÃ¼r"
    // row.
    QTest::newRow("invalid utf8 stays windows-1252") << QStringLiteral("Ã¼ü") << false;
}

void TstTextFile::writtenTextReadsBack()
{
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    const QByteArray bytes = TextCodec::encode(text);
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);
    QCOMPARE(TextCodec::decode(bytes), text);

    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    // The text is written twice because the start of the second line is not the start of the file:
    // a U+FEFF there must survive as well.
    QVERIFY(TextFile::writeLines(path, {text, text}));
    QStringList lines;
    QVERIFY(TextFile::readLines(path, lines));
    QCOMPARE(lines, (QStringList{text, text}));
    // The folder lists the finished file alone, so no helper file of the writer is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
}

void TstTextFile::readerLineEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // CR LF, lone LF, lone CR, an empty line, and a last line without an end.
    f.write("one\r\ntwo\nthree\rfour\r\n\r\nM\xfcller");
    // Closing flushes the buffered bytes; the reader opens the path on its own and could otherwise
    // find an empty or partial file.
    f.close();
    QStringList lines;
    QVERIFY(TextFile::readLines(path, lines));
    QCOMPARE(lines, (QStringList{"one", "two", "three", "four", "", "Müller"}));
}

// Line ends found past the first few thousand bytes of a line, with only CRs, only LFs or both.
void TstTextFile::readerLongLines()
{
    // The lengths 4095 and 4097 lie just around 4096, and the other two go well past it.
    const QByteArray a(5000, 'a'), b(9000, 'b'), c(4095, 'c'), d(4097, 'd');
    const QByteArray bytes = a + "\r" + b + "\n" + c + "\r\n" + d + "\r\r" + a + "\n\r" + c;
    QTemporaryDir dir;
    const QString path = dir.filePath("long.txt");
    QVERIFY(writeBytes(path, bytes));
    QStringList lines;
    QVERIFY(TextFile::readLines(path, lines));
    // Splitting the whole text in memory is the reference. The count below stands on its own:
    // "\r\r" and "\n\r" are two line ends each and leave an empty line between them, which makes
    // a, b, c, d, empty, a, empty, c.
    QCOMPARE(lines, TextFile::splitLines(QString::fromLatin1(bytes)));
    QCOMPARE(lines.size(), 8);
}

void TstTextFile::utf8ValidatorInRuns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("nonAscii");
    const QByteArray run(21, 'x');
    QTest::newRow("ascii only") << run + run << true << false;
    // The places lie at the edges of groups of eight bytes: 7 and 15 are the last of a group, 0
    // and 8 the first, and 20 is the last byte of the run, in a rest of five.
    for (int at : {0, 7, 8, 15, 20}) {
        const QByteArray before = run.left(at), after = run.mid(at);
        QTest::addRow("two bytes at %d", at) << before + "\xc3\xbc" + after << true << true;
        QTest::addRow("four bytes at %d", at) << before + "\xf0\x9f\x98\x80" + after << true << true;
        QTest::addRow("lone continuation at %d", at) << before + "\xbc" + after << false << true;
        QTest::addRow("cut sequence at %d", at) << before + "\xe2\x82" + after << false << true;
        // ED A0 80 has the form of a three-byte sequence but stands for U+D800, half of a
        // surrogate pair, which UTF-8 does not allow.
        QTest::addRow("surrogate at %d", at) << before + "\xed\xa0\x80" + after << false << true;
    }
    // Nothing wrong has been seen when the bytes run out; that the third byte is missing can be
    // told only in finish().
    QTest::newRow("sequence at the end") << run + "\xe2\x82" << false << true;
}

// Fed whole or in two parts cut anywhere, the bytes get the same answer.
void TstTextFile::utf8ValidatorInRuns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(bool, nonAscii);
    // Both ends are included, so an empty first or second part is fed too, and multi-byte
    // sequences are cut between their bytes.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        TextCodec::Utf8Validator v;
        v.feed(QByteArrayView(bytes).first(cut));
        v.feed(QByteArrayView(bytes).sliced(cut));
        QCOMPARE(v.finish(), valid);
        // For invalid bytes the flag is left open, so the nonAscii column has no effect in those
        // rows.
        if (valid)
            QCOMPARE(v.sawNonAscii(), nonAscii);
    }
}

void TstTextFile::readerErrors()
{
    QTemporaryDir dir;
    QStringList lines;
    QString error;
    QVERIFY(!TextFile::readLines(dir.path(), lines, &error));
    // The test rests on this word in the message; rewording the error for a folder has to keep it
    // or change it here.
    QVERIFY(error.contains("folder"));
    QVERIFY(!TextFile::readLines(dir.filePath("missing.txt"), lines, &error));
    QVERIFY(!error.isEmpty());
}

void TstTextFile::readerPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("lines");
    // Long lines with characters of two, three and four bytes (or a surrogate pair) everywhere,
    // so that some cut falls inside one; short lines between them; a line end at a cut.
    QString longLine;
    // Three steps add 7 UTF-16 units and 12 bytes of UTF-8, so the line has 7000 units in 12000
    // bytes.
    for (int i = 0; i < 3000; ++i)
        longLine += QString::fromUtf8(i % 3 == 0 ? "ä€" : i % 3 == 1 ? "x😀" : "ab");
    // left(1000) must not end inside the emoji. 1000 is 142 * 7 + 6, which ends behind the "a"; a
    // remainder of 4 would leave half a surrogate pair, which no encoding brings back.
    const QStringList lines{longLine, QStringLiteral("short"), QString(), longLine.left(1000), longLine};
    const QString text = lines.join(QStringLiteral("\r\n"));
    QTest::newRow("utf-8") << text.toUtf8() << QString() << lines;
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("utf-16") << QByteArray(utf16.encode(text)) << QString() << lines;
    QString western;
    for (int i = 0; i < 5000; ++i)
        western += QString::fromUtf8(i % 2 ? "é" : "Müller ");
    QTest::newRow("windows-1252") << TextCodec::encodeWindows1252(western + QStringLiteral("\nend")) << QString()
                                  << QStringList{western, QStringLiteral("end")};
    QStringEncoder gbk("GBK");
    QString chinese;
    for (int i = 0; i < 3000; ++i)
        chinese += QString::fromUtf8(i % 2 ? "中文" : "a");
    // GBK bytes carry no mark, so this row names its encoding. The single "a" between the two-byte
    // characters makes them begin at odd and even offsets alike.
    QTest::newRow("gbk") << QByteArray(gbk.encode(chinese + QStringLiteral("\n") + chinese)) << QStringLiteral("GBK")
                         << QStringList{chinese, chinese};
}

// A long line comes in pieces of about the length asked for that join to the line, each whole
// characters; the last piece of each line says so, and the line numbers count lines.
void TstTextFile::readerPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("long.txt");
    QVERIFY(writeBytes(path, bytes));
    // 7 and 1000 cut the long lines, while 65536 is longer than any line here and shows the reader
    // without cuts.
    for (const qsizetype length : {qsizetype(7), qsizetype(1000), qsizetype(1) << 16}) {
        TextLineReader reader;
        QVERIFY(reader.open(path, encoding));
        // The last entry is the line being put together. An ended piece opens the next one, so
        // after the final line one empty entry is left over, which is checked and removed below.
        QStringList read{QString()};
        QString piece;
        bool ended = false;
        int pieces = 0;
        while (reader.readPiece(piece, length, ended)) {
            ++pieces;
            // A piece may run a little over the length asked for, as a character is not split to
            // meet it.
            QVERIFY(piece.size() <= length + 4);
            // An empty line gives an empty piece, on which front() and back() must not be called.
            if (!piece.isEmpty()) {
                QVERIFY2(!piece.front().isLowSurrogate() && !piece.back().isHighSurrogate(), "a pair was split");
                QVERIFY2(!piece.contains(QChar::ReplacementCharacter), "a character was split");
            }
            read.last() += piece;
            if (ended)
                read.append(QString());
        }
        QVERIFY(read.last().isEmpty());
        read.removeLast();
        QCOMPARE(read, lines);
        QCOMPARE(reader.lineNumber(), lines.size());
        // For the two short lengths there must be more pieces than lines, or nothing was cut and
        // the checks above proved little.
        QVERIFY(pieces > lines.size() || length > 10000);
    }
}

void TstTextFile::writerUpgradesToUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    TextFileWriter w(path);
    QVERIFY(w.open());
    w.writeLine(u"Müller");
    // The first line would fit Windows-1252, and this one does not. The finished file must be
    // UTF-8 from its first byte, so "Müller" has to come out as C3 BC, not FC, although it was
    // handed over earlier.
    w.writeLine(u"NF-κB");
    QVERIFY(w.commit());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBFM\xc3\xbcller\r\nNF-\xce\xba"
                                     "B\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
}

void TstTextFile::writerKeepsOldFileOnFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.txt");
    QVERIFY(TextFile::writeLines(path, {"old"}));
    {
        // The inner block ends the writer's life without a commit; its destructor must leave the
        // old file as it was and no helper file behind.
        TextFileWriter w(path);
        QVERIFY(w.open());
        w.writeLine(u"half");
        // never committed: as if the program died here
    }
    QStringList lines;
    QVERIFY(TextFile::readLines(path, lines));
    QCOMPARE(lines, QStringList{"old"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.txt"});
    QString error;
    QVERIFY(!TextFile::writeLines(dir.filePath("nofolder/x.txt"), {"x"}, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TstTextFile)
#include "tst_textfile.moc"
