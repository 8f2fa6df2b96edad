// The decoder and the line reader on arbitrary bytes: the streaming reader gives the lines of
// the decoded text, and a text written by the program reads back as the same text.
#include "FuzzSupport.h"

using namespace zitavo;

namespace {

void checkRoundTrip(const QString &text)
{
    FUZZ_CHECK(TextCodec::decode(TextCodec::encode(text)) == text);
    const QString path = fuzz::scratchPath(QStringLiteral("written.txt"));
    FUZZ_CHECK(TextFile::write(path, text));
    QString again;
    FUZZ_CHECK(TextFile::read(path, again));
    FUZZ_CHECK(again == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    const QString text = TextCodec::decode(bytes);

    const QString path = fuzz::scratchPath(QStringLiteral("input.txt"));
    fuzz::writeBytes(path, bytes);
    TextLineReader reader;
    FUZZ_CHECK(reader.open(path));
    FUZZ_CHECK(reader.encoding() == TextCodec::detect(bytes));
    QStringList lines;
    QString line;
    while (reader.readLine(line))
        lines.append(line);
    FUZZ_CHECK(!reader.failed());
    FUZZ_CHECK(reader.atEnd());
    FUZZ_CHECK(reader.bytePosition() == qint64(size));
    FUZZ_CHECK(lines == TextFile::splitLines(text));

    checkRoundTrip(text);
    // The same bytes taken as Windows-1252 hold characters beyond Latin-1.
    checkRoundTrip(TextCodec::decodeWindows1252(bytes));
    return 0;
}
