/*
 * Supplies a complete format file as one constant text, in the layout that FormatFile reads: ten
 * header lines with the printer settings, then five blocks in braces, each holding a name and its
 * template.
 */
#include "output/DefaultFormatFile.h"

namespace zitavo {

QString DefaultFormatFile::text()
{
    static const char16_t lines[] = u"*** formats ***\r\n"
                                    u"*** printer settings ***\r\n"
                                    u"-1 \r\n"
                                    u"2\r\n"
                                    u"2.5\r\n"
                                    u"2.5\r\n"
                                    u"2.5\r\n"
                                    u"2.5\r\n"
                                    u"1\r\n"
                                    u"*** output formats ***\r\n"
                                    u"{\r\n"
                                    u"Journal (Au1, Au2 & Au3)\r\n"
                                    u"[Au1, Au2 & Au3] ([Year]): [Title]. [Source] [Issue], [Page].\r\n"
                                    u"}\r\n"
                                    u"{\r\n"
                                    u"Journal, full names (Au1, A., Au2, B. and Au3, C.)\r\n"
                                    u"[Au1, A., Au2, B. and Au3, C.] ([Year]): [Title]. [Source] [Issue], [Page].\r\n"
                                    u"}\r\n"
                                    u"{\r\n"
                                    u"Record card with keywords and abstract\r\n"
                                    u"[Au1, A., Au2, B., Au3, C.]\r\n"
                                    u"[Title]\r\n"
                                    u"[Source] [Issue] ([Year]): [Page][->][Number]\r\n"
                                    u"Keywords: [Keywords]\r\n"
                                    u"[Abstract]\r\n"
                                    u"}\r\n"
                                    u"{\r\n"
                                    u"Reference list, one citation per line\r\n"
                                    u"[Au1, A., Au2, B. & Au3, C.] ([Year]) [Title]. [Source] [Issue]: [Page].\r\n"
                                    u"\r\n"
                                    u"}\r\n"
                                    u"{\r\n"
                                    u"Short citation (Au1 & Au2 / Au1 et al.)\r\n"
                                    u"[Au1 & Au2 / Au1 et al.] ([Year])\r\n"
                                    u"}\r\n";
    // The array's size counts the terminating zero as well, and the - 1 keeps it out of the text.
    return QString::fromUtf16(lines, qsizetype(sizeof(lines) / sizeof(lines[0])) - 1);
}

} // namespace zitavo
