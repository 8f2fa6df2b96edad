// format.for on arbitrary bytes: the streaming read and the parse of the whole text agree, and
// what is read, written and read again holds the same formats and printer settings.
#include "FuzzSupport.h"

#include "output/FormatFile.h"

using namespace zitavo;

namespace {

// The formats as the chooser lists them: each entry's name and template, in order. A line
// break inside a template is compared as such, whatever its kind: "}" trims the last two
// characters of a template even when they are no CR LF (two "}" in a row leave a lone CR),
// and a lone CR or LF written into the file reads back as the line break it is.
QList<std::pair<QString, QString>> formatsOf(const FormatFileContent &content)
{
    QList<std::pair<QString, QString>> formats;
    for (const FormatEntry &entry : content.entries) {
        QString templ = content.templates.value(entry.slot);
        templ.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        formats.append({content.names.value(entry.slot), templ});
    }
    return formats;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::scratchPath(QStringLiteral("format.for"));
    fuzz::writeBytes(path, bytes);

    FormatFileContent first;
    FUZZ_CHECK(FormatFile::read(path, first));
    const FormatFileContent parsed = FormatFile::parse(TextCodec::decode(bytes));
    FUZZ_CHECK(parsed.names == first.names && parsed.templates == first.templates);
    FUZZ_CHECK(parsed.entries == first.entries && parsed.printer == first.printer);

    const QString saved = fuzz::scratchPath(QStringLiteral("saved.for"));
    FUZZ_CHECK(FormatFile::write(saved, first));
    FormatFileContent second;
    FUZZ_CHECK(FormatFile::read(saved, second));
    FUZZ_CHECK(second.printer == first.printer);
    FUZZ_CHECK(formatsOf(second) == formatsOf(first));
    FUZZ_CHECK(FormatFile::parse(FormatFile::toText(first)).printer == first.printer);
    return 0;
}
