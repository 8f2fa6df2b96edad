#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zitavo {

// The encoding rules of every text file: read as UTF-8 when the bytes start with a UTF-8
// byte-order mark or are strictly valid UTF-8 with non-ASCII bytes, otherwise as
// Windows-1252 (UTF-16 is recognised first, by its byte-order mark or by the zero bytes in
// every other place); written as Windows-1252 when every character fits and the bytes would not
// read back as UTF-8, otherwise as UTF-8 with a byte-order mark.
class TextCodec {
public:
    enum class Encoding { Windows1252, Utf8, Utf8Bom };

    static Encoding detect(QByteArrayView bytes);
    // "UTF-16LE" or "UTF-16BE" when the start of a text shows UTF-16 (markSize is then the
    // length of its byte-order mark, or 0), nullptr otherwise.
    static const char *utf16Name(QByteArrayView head, qsizetype *markSize);
    static QString decode(QByteArrayView bytes);
    static QString decode(QByteArrayView bytes, Encoding encoding);
    // A surrogate without its partner (from broken UTF-16) becomes U+FFFD, as a broken UTF-8
    // sequence does, so that the text can be written and read back.
    static void replaceLoneSurrogates(QString &text);
    static QString decodeWindows1252(QByteArrayView bytes);
    // UTF-8 bytes as text. Unlike QString::fromUtf8, which drops a byte-order mark at the start,
    // every character stays, U+FEFF at the start included (a file's own mark is cut off before).
    static QString fromUtf8(QByteArrayView bytes);

    // Whether every character has a Windows-1252 byte (writers encode and check in one pass with
    // encodeWindows1252(text, &fits)).
    static bool fitsWindows1252(QStringView text);
    // Characters without a Windows-1252 byte become '?'; with `fits` given, the first of them
    // ends the encoding instead: *fits is then false and the bytes are empty.
    static QByteArray encodeWindows1252(QStringView text, bool *fits = nullptr);
    // Windows-1252 when the text fits and reads back from it, otherwise UTF-8 behind a byte-order mark.
    static QByteArray encode(QStringView text);

    // Incremental strict UTF-8 check: feed chunks, then ask finish().
    class Utf8Validator {
    public:
        void feed(QByteArrayView bytes);
        bool valid() const { return m_valid; }
        bool sawNonAscii() const { return m_nonAscii; }
        bool finish() const { return m_valid && m_pending == 0; }

    private:
        bool m_valid = true;
        bool m_nonAscii = false;
        int m_pending = 0;                                 // continuation bytes still expected
        unsigned m_lowerBound = 0x80, m_upperBound = 0xBF; // range of the next continuation byte
    };

    static const char16_t *windows1252Table(); // 256 entries
    static int windows1252Byte(char16_t ch);   // -1 when the character has no byte
};

} // namespace zitavo
