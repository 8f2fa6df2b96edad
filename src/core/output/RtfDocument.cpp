/*
 * Builds the RTF bytes in one pass over the UTF-16 units: a fixed header, the escaped text and the
 * closing brace. The result is pure ASCII, since other characters are written as escapes.
 */
#include "output/RtfDocument.h"

#include "base/TextCodec.h"

namespace zitavo {

QByteArray RtfDocument::fromPlainText(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Times New Roman;}}\r\n\\f0\\fs24 ");
    rtf.reserve(rtf.size() + text.size() + text.size() / 8 + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\\':
            rtf.append("\\\\");
            continue;
        case u'{':
            rtf.append("\\{");
            continue;
        case u'}':
            rtf.append("\\}");
            continue;
        case u'\t':
            rtf.append("\\tab ");
            continue;
        case u'\r':
            // Skipping the LF makes CR LF one paragraph end instead of two.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            rtf.append("\\par\r\n");
            continue;
        case u'\n':
            rtf.append("\\par\r\n");
            continue;
        case u'\0':
            continue; // would end the document for some readers
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7f) {
            rtf.append(char(c));
            continue;
        }
        const int byte = TextCodec::windows1252Byte(c);
        // é is byte 0xE9 and becomes \'e9.
        if (byte >= 0) {
            rtf.append("\\'");
            rtf.append(hex[byte >> 4]);
            rtf.append(hex[byte & 15]);
        } else {
            // \u takes a signed 16-bit number; a surrogate pair gives two of them.
            rtf.append("\\u");
            // U+FFFD is 65533, beyond the signed range, and is written as -3.
            rtf.append(QByteArray::number(int(qint16(c))));
            rtf.append('?');
        }
    }
    rtf.append('}');
    return rtf;
}

} // namespace zitavo
