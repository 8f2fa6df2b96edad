#include "base/TextCodec.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

namespace zitavo {

namespace {

// 0x80..0x9F of Windows-1252; the five bytes without a character keep their C1 code
// points so that every byte survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Table {
    std::array<char16_t, 256> toUnicode{};
    Table()
    {
        for (int i = 0; i < 256; ++i)
            toUnicode[i] = (i >= 0x80 && i < 0xA0) ? kHigh[i - 0x80] : char16_t(i);
    }
};

const Table &table()
{
    static const Table t;
    return t;
}

// Texts are mostly ASCII: they are tested in blocks of this many units at once (the or of
// a block is one vector operation), and only a block with a higher unit is looked at closely.
constexpr qsizetype kBlock = 16;

// The copies into local blocks let the compiler use vector registers: written and read
// through pointers, the bytes could alias the units.
template <typename Unit> bool asciiBlock(const Unit *units)
{
    Unit block[kBlock];
    std::memcpy(block, units, sizeof block);
    Unit any = 0;
    for (qsizetype k = 0; k < kBlock; ++k)
        any |= block[k];
    return any < 0x80;
}

// Writes a block of ASCII units as bytes.
void narrowBlock(const char16_t *units, char *bytes)
{
    char16_t block[kBlock];
    std::memcpy(block, units, sizeof block);
    char narrow[kBlock];
    for (qsizetype k = 0; k < kBlock; ++k)
        narrow[k] = char(block[k]);
    std::memcpy(bytes, narrow, sizeof narrow);
}

} // namespace

const char16_t *TextCodec::windows1252Table()
{
    return table().toUnicode.data();
}

int TextCodec::windows1252Byte(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return 0x80 + i;
    return -1;
}

void TextCodec::Utf8Validator::feed(QByteArrayView bytes)
{
    if (!m_valid)
        return;
    const auto *units = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (m_pending == 0 && i + kBlock <= size && asciiBlock(units + i)) {
            i += kBlock - 1;
            continue;
        }
        const unsigned b = units[i];
        if (m_pending > 0) {
            if (b < m_lowerBound || b > m_upperBound) {
                m_valid = false;
                return;
            }
            m_lowerBound = 0x80;
            m_upperBound = 0xBF;
            --m_pending;
            continue;
        }
        if (b < 0x80)
            continue;
        m_nonAscii = true;
        if (b >= 0xC2 && b <= 0xDF) {
            m_pending = 1;
        } else if (b == 0xE0) {
            m_pending = 2;
            m_lowerBound = 0xA0;
        } else if (b == 0xED) {
            m_pending = 2;
            m_upperBound = 0x9F; // no surrogates
        } else if (b >= 0xE1 && b <= 0xEF) {
            m_pending = 2;
        } else if (b == 0xF0) {
            m_pending = 3;
            m_lowerBound = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            m_pending = 3;
        } else if (b == 0xF4) {
            m_pending = 3;
            m_upperBound = 0x8F;
        } else {
            m_valid = false;
            return;
        }
    }
}

TextCodec::Encoding TextCodec::detect(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    Utf8Validator v;
    v.feed(bytes);
    return (v.finish() && v.sawNonAscii()) ? Encoding::Utf8 : Encoding::Windows1252;
}

const char *TextCodec::utf16Name(QByteArrayView head, qsizetype *markSize)
{
    *markSize = 0;
    // A UTF-8 byte-order mark says what the text is, whatever zero bytes follow.
    if (head.startsWith("\xEF\xBB\xBF"))
        return nullptr;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        *markSize = 2;
        return head.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE";
    }
    // Without a mark, text in Latin letters, digits and punctuation shows a zero high byte
    // in every other place.
    const qsizetype pairs = qMin<qsizetype>(head.size() / 2, 256);
    if (pairs < 2)
        return nullptr;
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenZeros += head[2 * i] == 0;
        oddZeros += head[2 * i + 1] == 0;
    }
    if (oddZeros * 10 >= pairs * 7 && evenZeros * 10 <= pairs)
        return "UTF-16LE";
    if (evenZeros * 10 >= pairs * 7 && oddZeros * 10 <= pairs)
        return "UTF-16BE";
    return nullptr;
}

void TextCodec::replaceLoneSurrogates(QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        text[i] = QChar::ReplacementCharacter;
    }
}

QString TextCodec::decode(QByteArrayView bytes)
{
    qsizetype mark = 0;
    if (const char *name = utf16Name(bytes.first(qMin<qsizetype>(bytes.size(), 512)), &mark)) {
        QStringDecoder decoder(name, QStringDecoder::Flag::Default);
        QString text = decoder.decode(bytes.sliced(mark));
        replaceLoneSurrogates(text);
        return text;
    }
    return decode(bytes, detect(bytes));
}

QString TextCodec::decode(QByteArrayView bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8Bom:
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        return fromUtf8(bytes);
    case Encoding::Utf8:
        return fromUtf8(bytes);
    case Encoding::Windows1252:
        break;
    }
    return decodeWindows1252(bytes);
}

QString TextCodec::fromUtf8(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QString TextCodec::decodeWindows1252(QByteArrayView bytes)
{
    const char16_t *t = windows1252Table();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = t[static_cast<unsigned char>(bytes[i])];
    return out;
}

bool TextCodec::fitsWindows1252(QStringView text)
{
    bool fits = false;
    encodeWindows1252(text, &fits);
    return fits;
}

QByteArray TextCodec::encodeWindows1252(QStringView text, bool *fits)
{
    if (fits)
        *fits = true;
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    QByteArray out(size, Qt::Uninitialized);
    char *d = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (i + kBlock <= size && asciiBlock(units + i)) {
            narrowBlock(units + i, d + i);
            i += kBlock - 1;
            continue;
        }
        const char16_t ch = units[i];
        const int b = ch < 0x80 ? int(ch) : windows1252Byte(ch);
        if (b < 0 && fits) {
            *fits = false;
            return {};
        }
        d[i] = char(b < 0 ? '?' : b);
    }
    return out;
}

QByteArray TextCodec::encode(QStringView text)
{
    bool fits = false;
    if (QByteArray bytes = encodeWindows1252(text, &fits); fits) {
        // Windows-1252 bytes that also read as UTF-8 (or begin like its byte-order mark) or as
        // UTF-16 would come back as other text.
        qsizetype mark = 0;
        if (detect(bytes) == Encoding::Windows1252 &&
            !utf16Name(QByteArrayView(bytes).first(qMin<qsizetype>(bytes.size(), 512)), &mark))
            return bytes;
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace zitavo
