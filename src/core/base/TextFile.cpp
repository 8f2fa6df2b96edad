/*
 * Reads text files line by line and writes them through a temporary file. TextLineReader::open()
 * settles the encoding once; readPiece() then either splits bytes in m_buffer and decodes each
 * line, or, with m_decoder set, decodes whole chunks into m_text and splits there. TextFileWriter
 * starts in Windows-1252 unless its policy is UTF-8, converts what it wrote when a text does not
 * fit, and replaces the target only in commit(). Its calls go open(), write(), commit(); without a
 * commit the destructor removes the temporary file. TextFile wraps both classes for whole texts
 * and lists.
 */
#include "base/TextFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdio>

namespace zitavo {

namespace {
constexpr qint64 kChunk = 1 << 20;

QString describe(const QString &path, const QString &why)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
}

// The next chunk of a file. A chunk never asks for more than the file still holds: a buffer
// of a megabyte for a file of a few lines costs more than reading them.
QByteArray readChunk(QFile &file)
{
    if (file.isSequential())
        return file.read(kChunk);
    // At least one byte is asked for, even at the known end, so the end shows as an empty read: a
    // file of 300 bytes is asked for 300, then for 1. A file whose size is reported as 0 is still
    // read this way.
    return file.read(std::clamp(file.size() - file.pos(), qint64(1), kChunk));
}

// The first CR or LF in data[from, limit), or limit. The search goes by blocks so that a file
// with only CRs is not searched to the end of the buffer for an LF at every line.
qsizetype findLineEnd(const char *data, qsizetype from, qsizetype limit)
{
    constexpr qsizetype kBlock = 4096;
    while (from < limit) {
        const qsizetype blockEnd = qMin(limit, from + kBlock);
        const void *lf = std::memchr(data + from, '\n', size_t(blockEnd - from));
        // The CR is searched only in front of the LF found, so the earlier of the two wins: in
        // "ab\r\ncd" the LF is at 3 and the CR at 2 is returned.
        const qsizetype end = lf ? static_cast<const char *>(lf) - data : blockEnd;
        if (const void *cr = std::memchr(data + from, '\r', size_t(end - from)))
            return static_cast<const char *>(cr) - data;
        if (lf)
            return end;
        from = blockEnd;
    }
    return limit;
}

// The file's byte-order mark is skipped when it is opened; a mark at the start of a line is a
// character of the line.
QString decodeLine(QByteArrayView bytes, TextCodec::Encoding encoding)
{
    return TextCodec::decode(bytes, encoding == TextCodec::Encoding::Utf8Bom ? TextCodec::Encoding::Utf8 : encoding);
}
} // namespace

TextLineReader::~TextLineReader() = default;

namespace {
bool namesUtf8(const QString &name)
{
    return name.compare(u"UTF-8", Qt::CaseInsensitive) == 0 || name.compare(u"UTF8", Qt::CaseInsensitive) == 0;
}

bool namesWindows1252(const QString &name)
{
    for (const char *n : {"Windows-1252", "CP1252", "Windows1252"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

bool TextLineReader::knowsEncoding(const QString &name)
{
    // An empty name is accepted because open() then detects the encoding itself.
    if (name.isEmpty() || namesUtf8(name) || namesWindows1252(name))
        return true;
    return QStringDecoder(name.toLatin1().constData()).isValid();
}

// A given encoding name wins over what the bytes look like. Without one, UTF-16 is tested first,
// then the UTF-8 mark, and last the whole file is checked for valid UTF-8.
bool TextLineReader::open(const QString &path, const QString &encodingName)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        m_error = describe(path, QStringLiteral("is a folder, not a file."));
        return false;
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = describe(path, m_file.errorString());
        return false;
    }
    m_size = m_file.size();
    m_decoder.reset();
    m_text.clear();
    m_textPos = 0;
    // 512 bytes are the 256 pairs that utf16Name() looks at; they are read again as text after the
    // seek below.
    QByteArray head = m_file.read(512);
    const char *decoderName = nullptr;
    qsizetype markSize = 0;
    if (!encodingName.isEmpty() && !namesUtf8(encodingName) && !namesWindows1252(encodingName)) {
        decoderName = nullptr;
    } else if (encodingName.isEmpty()) {
        decoderName = TextCodec::utf16Name(head, &markSize);
    }
    if (decoderName || (!encodingName.isEmpty() && !namesUtf8(encodingName) && !namesWindows1252(encodingName))) {
        const QByteArray name = decoderName ? QByteArray(decoderName) : encodingName.toLatin1();
        m_decoder = std::make_unique<QStringDecoder>(name.constData(), QStringDecoder::Flag::Default);
        if (!m_decoder->isValid()) {
            m_error = describe(path, QStringLiteral("the encoding \"%1\" is not known.").arg(encodingName));
            return false;
        }
        // Goes back over the head: to 2 behind a detected mark, to 0 without one or with a named
        // encoding.
        if (!m_file.seek(markSize)) {
            m_error = describe(path, m_file.errorString());
            return false;
        }
        // The mark counts as consumed, so bytePosition() is measured from the start of the file.
        m_consumed = markSize;
        return true;
    }
    if (namesWindows1252(encodingName) || namesUtf8(encodingName)) {
        m_encoding = namesUtf8(encodingName)
                         ? (head.startsWith("\xEF\xBB\xBF") ? TextCodec::Encoding::Utf8Bom : TextCodec::Encoding::Utf8)
                         : TextCodec::Encoding::Windows1252;
    } else if (head.startsWith("\xEF\xBB\xBF")) {
        m_encoding = TextCodec::Encoding::Utf8Bom;
    } else {
        TextCodec::Utf8Validator v;
        v.feed(head);
        // The check must run to the end, as one invalid byte anywhere makes the file Windows-1252;
        // it stops at the first. The validator keeps its state between chunks, so a character
        // split by a chunk border is still accepted. A purely ASCII file ends as Windows-1252,
        // which reads the same.
        while (v.valid()) {
            const QByteArray chunk = readChunk(m_file);
            if (chunk.isEmpty())
                break;
            v.feed(chunk);
        }
        m_encoding = (v.finish() && v.sawNonAscii()) ? TextCodec::Encoding::Utf8 : TextCodec::Encoding::Windows1252;
    }
    if (!m_file.seek(m_encoding == TextCodec::Encoding::Utf8Bom ? 3 : 0)) {
        m_error = describe(path, m_file.errorString());
        return false;
    }
    m_consumed = m_encoding == TextCodec::Encoding::Utf8Bom ? 3 : 0;
    return true;
}

QByteArray TextLineReader::nextChunk()
{
    QByteArray chunk = readChunk(m_file);
    if (chunk.isEmpty()) {
        // An empty read is the end unless the file reports an error before its end. m_eof is set
        // in both cases so that the reading loops stop; m_failed tells them apart.
        if (m_file.error() != QFileDevice::NoError && !m_file.atEnd()) {
            m_failed = true;
            m_error = describe(m_file.fileName(), m_file.errorString());
        }
        m_eof = true;
    }
    return chunk;
}

bool TextLineReader::fill()
{
    if (m_eof)
        return false;
    // Bytes already read are dropped before the next chunk is appended, which changes every index
    // into m_buffer. Callers therefore keep a distance from m_pos across this call. Moving m_pos
    // into m_consumed leaves bytePosition() unchanged: 3 + 100 becomes 103 + 0.
    if (m_pos > 0) {
        m_consumed += m_pos;
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const QByteArray chunk = nextChunk();
    if (chunk.isEmpty())
        return false;
    m_buffer.append(chunk);
    return true;
}

// m_eof is set only by a read that gives nothing, so this can still be false just after the last
// line; the next readLine() then returns false.
bool TextLineReader::atEnd() const
{
    if (m_decoder)
        return m_eof && m_textPos >= m_text.size();
    return m_eof && m_pos >= m_buffer.size();
}

bool TextLineReader::fillDecoded()
{
    if (m_eof)
        return false;
    if (m_textPos > 0) {
        m_text.remove(0, m_textPos);
        m_textPos = 0;
    }
    const QByteArray chunk = nextChunk();
    if (chunk.isEmpty())
        return false;
    // Whole chunks are counted here, not lines, so bytePosition() runs ahead of the line last
    // returned when a decoder is used.
    m_consumed += chunk.size();
    // The decoder carries an incomplete character over to the next chunk, so it must be the same
    // object for the whole file.
    m_text += m_decoder->decode(chunk);
    return true;
}

bool TextLineReader::readDecodedLine(QString &line, qsizetype maxLength, bool &lineEnded)
{
    lineEnded = true;
    qsizetype searchFrom = m_textPos;
    for (;;) {
        const qsizetype n = m_text.size();
        const qsizetype limit = maxLength > 0 ? qMin(n, m_textPos + maxLength) : n;
        qsizetype i = searchFrom;
        while (i < limit && m_text.at(i) != u'\n' && m_text.at(i) != u'\r')
            ++i;
        // A CR that is the last unit in m_text is not yet taken as a line end: if the next chunk
        // begins with LF, the pair would otherwise give an extra empty line.
        if (i < limit && !(m_text.at(i) == u'\r' && i + 1 >= n && !m_eof)) {
            line = m_text.mid(m_textPos, i - m_textPos);
            TextCodec::replaceLoneSurrogates(line);
            m_textPos = (m_text.at(i) == u'\r' && i + 1 < n && m_text.at(i + 1) == u'\n') ? i + 2 : i + 1;
            ++m_lineNumber;
            return true;
        }
        // The unit after the piece may be the line end itself: with maxLength 4, "abcd\n" gives
        // "abcd" with lineEnded false and then an empty piece with lineEnded true.
        if (maxLength > 0 && i - m_textPos >= maxLength && i < n) {
            // A piece of a long line; a surrogate pair stays whole. Text follows the piece, so
            // the last piece of a line is the one that says it ends.
            qsizetype cut = m_textPos + maxLength;
            // The first test keeps at least one unit in the piece; with maxLength 1 the position
            // would otherwise stand still at a pair.
            if (cut - 1 > m_textPos && m_text.at(cut - 1).isHighSurrogate())
                --cut;
            line = m_text.mid(m_textPos, cut - m_textPos);
            TextCodec::replaceLoneSurrogates(line);
            m_textPos = cut;
            lineEnded = false;
            return true;
        }
        // Kept as a distance, since fillDecoded() moves the text to the front. The search goes on
        // where it stopped, so a long line is not scanned anew for each chunk.
        const qsizetype rel = i - m_textPos;
        if (!fillDecoded()) {
            // The rest without a line end is still a line. A CR at its end is the one that was
            // waiting for its next unit, so it is cut off. Nothing left means no line: "a\n" is
            // one line, not two.
            if (m_textPos < m_text.size()) {
                line = m_text.mid(m_textPos);
                if (line.endsWith(u'\r'))
                    line.chop(1);
                TextCodec::replaceLoneSurrogates(line);
                m_textPos = m_text.size();
                ++m_lineNumber;
                return true;
            }
            return false;
        }
        searchFrom = m_textPos + rel;
    }
}

qint64 TextLineReader::bytePosition() const
{
    return m_consumed + m_pos;
}

bool TextLineReader::readLine(QString &line)
{
    bool lineEnded = true;
    // A maxLength of 0 sets no limit, so lineEnded stays true and need not be looked at.
    return readPiece(line, 0, lineEnded);
}

bool TextLineReader::readPiece(QString &piece, qsizetype maxLength, bool &lineEnded)
{
    lineEnded = true;
    if (!m_file.isOpen())
        return false;
    if (m_decoder)
        return readDecodedLine(piece, maxLength, lineEnded);
    return readBytesLine(piece, maxLength, lineEnded);
}

bool TextLineReader::readBytesLine(QString &line, qsizetype maxLength, bool &lineEnded)
{
    qsizetype searchFrom = m_pos;
    for (;;) {
        const char *data = m_buffer.constData();
        const qsizetype n = m_buffer.size();
        // A line read in pieces is searched for its end only as far as the piece reaches.
        const qsizetype limit = maxLength > 0 ? qMin(n, m_pos + maxLength + 4) : n;
        const qsizetype i = findLineEnd(data, searchFrom, limit);
        // The search reaches 4 bytes past maxLength, so a line up to maxLength + 3 bytes long
        // comes back whole instead of leaving a tiny last piece.
        if (i < limit) {
            qsizetype end = i;
            qsizetype next = i + 1;
            if (data[i] == '\r') {
                if (i + 1 >= n && !m_eof) {
                    // A CR at the end of the buffer: look at the next byte first.
                    const qsizetype rel = i - m_pos;
                    if (fill()) {
                        // The same CR is found again, now with its next byte in the buffer.
                        searchFrom = m_pos + rel;
                        continue;
                    }
                    // fill() may have shifted the buffer even though it found no more bytes, so
                    // pointer and indexes are worked out again.
                    data = m_buffer.constData();
                    end = m_pos + rel;
                    next = end + 1;
                } else if (i + 1 < n && data[i + 1] == '\n') {
                    next = i + 2;
                }
            }
            line = decodeLine(QByteArrayView(m_buffer.constData() + m_pos, end - m_pos), m_encoding);
            m_pos = next;
            ++m_lineNumber;
            return true;
        }
        if (maxLength > 0 && limit - m_pos >= maxLength + 4) {
            // A piece of a long line, cut before a UTF-8 continuation byte so that no character
            // is split (Windows-1252 has one byte a character); the bytes of a character that
            // begins before the cut are all in the buffer.
            qsizetype cut = m_pos + maxLength;
            // With maxLength 5 and the bytes 61 62 63 64 E2 82 AC, the cut falls on 82; going back
            // one byte reaches the lead byte E2, and the piece is "abcd".
            if (m_encoding != TextCodec::Encoding::Windows1252) {
                qsizetype back = cut;
                while (back > m_pos && back > cut - 4 && (uchar(data[back]) & 0xC0) == 0x80)
                    --back;
                // If going back reaches the start of the piece, the full cut is kept, as an empty
                // piece would make no progress.
                if (back > m_pos)
                    cut = back;
            }
            line = decodeLine(QByteArrayView(data + m_pos, cut - m_pos), m_encoding);
            m_pos = cut;
            lineEnded = false;
            return true;
        }
        // As in readDecodedLine(), the distance survives the shift in fill() and spares a second
        // search of the same bytes.
        const qsizetype rel = i - m_pos;
        if (!fill()) {
            if (m_pos < m_buffer.size()) {
                line = decodeLine(QByteArrayView(m_buffer.constData() + m_pos, m_buffer.size() - m_pos), m_encoding);
                m_pos = m_buffer.size();
                ++m_lineNumber;
                return true;
            }
            return false;
        }
        searchFrom = m_pos + rel;
    }
}

// With Utf8NoBom the writer is in UTF-8 from the start, so switchToUtf8(), the one place that
// writes a mark, is not called.
TextFileWriter::TextFileWriter(const QString &path, Policy policy)
    : m_path(path), m_policy(policy), m_utf8(policy == Policy::Utf8NoBom)
{
}

TextFileWriter::~TextFileWriter()
{
    if (!m_committed && m_file) {
        m_file->close();
        QFile::remove(m_tempPath);
    }
}

// The first error is kept, as later ones may only follow from it. After it write() and commit() do
// nothing, so callers can write on and test commit() alone.
void TextFileWriter::fail(const QString &error)
{
    if (!m_failed) {
        m_failed = true;
        m_error = error;
    }
}

bool TextFileWriter::open()
{
    const QFileInfo info(m_path);
    if (info.isDir()) {
        fail(describe(m_path, QStringLiteral("is a folder, not a file.")));
        return false;
    }
    if (!info.absoluteDir().exists()) {
        fail(describe(m_path, QStringLiteral("the folder does not exist.")));
        return false;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The temporary file lies in the target's own folder because the rename in commit() works
        // only within one file system.
        m_tempPath =
            info.absoluteFilePath() + QStringLiteral(".tmp%1").arg(QRandomGenerator::global()->generate() % 1000000);
        if (QFileInfo::exists(m_tempPath))
            continue;
        m_file = std::make_unique<QFile>(m_tempPath);
        // NewOnly refuses a file that came into being after the test above, so no other file is
        // overwritten.
        if (m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        fail(describe(m_path, m_file->errorString()));
        m_file.reset();
        return false;
    }
    fail(describe(m_path, QStringLiteral("no temporary file could be made.")));
    return false;
}

bool TextFileWriter::switchToUtf8()
{
    // Convert what was written so far (all of it Windows-1252) and go on in UTF-8.
    m_file->close();
    // The file had to be closed first: that writes out its buffered bytes, which this second
    // handle would otherwise miss.
    QFile old(m_tempPath);
    const QString newTemp = m_tempPath + QStringLiteral("u");
    auto next = std::make_unique<QFile>(newTemp);
    if (!old.open(QIODevice::ReadOnly) || !next->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(describe(m_path, next->errorString()));
        return false;
    }
    next->write("\xEF\xBB\xBF");
    while (!old.atEnd()) {
        // Chunks can be converted one by one because each Windows-1252 byte is a whole character.
        const QByteArray chunk = readChunk(old);
        if (next->write(TextCodec::decodeWindows1252(chunk).toUtf8()) < 0) {
            fail(describe(m_path, next->errorString()));
            return false;
        }
    }
    old.close();
    QFile::remove(m_tempPath);
    // Path and handle must change together: commit() flushes m_file but renames m_tempPath.
    m_tempPath = newTemp;
    m_file = std::move(next);
    m_utf8 = true;
    return true;
}

void TextFileWriter::write(QStringView text)
{
    if (m_failed || !m_file)
        return;
    // Windows-1252 while every text so far fits it, encoded and checked in one pass.
    bool fits = false;
    QByteArray bytes = m_utf8 ? QByteArray() : TextCodec::encodeWindows1252(text, &fits);
    // After "café" (63 61 66 E9) a text "Ω" does not fit: the file is rewritten as EF BB BF 63 61
    // 66 C3 A9, and the new text follows as CE A9.
    if (!m_utf8 && !fits && !switchToUtf8())
        return;
    if (m_utf8) {
        bytes = text.toUtf8();
    } else {
        // The check runs across calls, as texts harmless alone can join into UTF-8: "Ã" and then
        // "©" give C3 A9, which reads as "é". commit() asks for the result.
        m_asUtf8.feed(bytes);
        // The start shows whether a reader would take the bytes for UTF-8 or UTF-16.
        if (m_head.size() < 512)
            m_head += bytes.left(512 - m_head.size());
    }
    if (m_file->write(bytes) != bytes.size())
        fail(describe(m_path, m_file->errorString()));
}

void TextFileWriter::writeLine(QStringView line)
{
    write(line);
    // The file is not opened in text mode, so these two characters reach it unchanged on every
    // platform.
    write(u"\r\n");
}

bool TextFileWriter::commit()
{
    if (m_failed || !m_file)
        return false;
    // Bytes that a reader would take for UTF-8 or UTF-16 are converted, or the text would not
    // come back.
    qsizetype mark = 0;
    // The mark is tested by itself because a reader trusts it even when the bytes behind it are
    // not valid UTF-8.
    const bool readsAsUtf8 = m_head.startsWith("\xEF\xBB\xBF") || (m_asUtf8.finish() && m_asUtf8.sawNonAscii());
    const bool readsAsUtf16 = TextCodec::utf16Name(m_head, &mark) != nullptr;
    if (!m_utf8 && (readsAsUtf8 || readsAsUtf16) && !switchToUtf8())
        return false;
    // Errors of buffered writes, such as a full disk, show here at the latest, while the old
    // target is still untouched.
    if (!m_file->flush()) {
        fail(describe(m_path, m_file->errorString()));
        return false;
    }
    m_file->close();
    // rename(2) replaces the target atomically: the old file or the new one, never a mixture.
    if (std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData()) != 0) {
        // errno has to be read before the removal below, which can change it.
        fail(describe(m_path, QString::fromLocal8Bit(strerror(errno))));
        QFile::remove(m_tempPath);
        return false;
    }
    // From here on the destructor leaves the files alone.
    m_committed = true;
    return true;
}

bool TextFile::read(const QString &path, QString &text, QString *error)
{
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = describe(path, QStringLiteral("is a folder, not a file."));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = describe(path, f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = describe(path, f.errorString());
        return false;
    }
    // text is assigned only on success; after a failure the caller's string is unchanged.
    text = TextCodec::decode(bytes);
    return true;
}

bool TextFile::readLines(const QString &path, QStringList &lines, QString *error)
{
    TextLineReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    // Cleared only once the file is open. After a read error the list holds the lines read up to
    // then.
    lines.clear();
    QString line;
    while (reader.readLine(line))
        lines.append(line);
    // readLine() returns false both at the end and on an error, so the two are told apart here.
    if (reader.failed()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    return true;
}

// The text is written as given, with its own line ends. An error from any of the three steps is
// fetched at the end, as the writer keeps it.
bool TextFile::write(const QString &path, QStringView text, QString *error, TextFileWriter::Policy policy)
{
    TextFileWriter writer(path, policy);
    if (writer.open()) {
        writer.write(text);
        if (writer.commit())
            return true;
    }
    if (error)
        *error = writer.errorString();
    return false;
}

bool TextFile::writeLines(const QString &path, const QStringList &lines, QString *error, TextFileWriter::Policy policy)
{
    TextFileWriter writer(path, policy);
    if (writer.open()) {
        // Every line gets a CR LF, the last one too; an empty list makes an empty file.
        for (const QString &line : lines)
            writer.writeLine(line);
        if (writer.commit())
            return true;
    }
    if (error)
        *error = writer.errorString();
    return false;
}

// Splits by the reader's rules: "a\r\nb\n" gives "a" and "b", with no empty line after the last
// line end, while "a\n\nb" keeps the empty one in the middle.
QStringList TextFile::splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start).toString());
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start).toString());
    return lines;
}

} // namespace zitavo
