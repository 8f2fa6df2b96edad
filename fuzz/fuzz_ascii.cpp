// Feeds arbitrary files to the plain ASCII reader with arbitrary line mappings. Each character
// of the input's first line picks an entry of the import panel's choice list (its code modulo
// ten: "0" Title ... "8" Storage, "9" Empty Line); entries that the mapping refuses are left
// out, as the panel refuses them. The rest of the input is the file.
#include "FuzzReaders.h"

#include "exchange/AsciiReader.h"

using namespace zitavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));
    if (lines.isEmpty())
        return 0;
    static const QStringList choices = LineMapping::initialChoices();
    LineMapping mapping;
    for (const QChar c : lines.takeFirst())
        mapping.append(choices.at(c.unicode() % 10));
    // The import refuses an empty mapping before it reads a line.
    if (mapping.isEmpty())
        return 0;

    fuzz::CheckingSink sink;
    AsciiReader reader(mapping, sink);
    fuzz::feed(reader, lines);
    return 0;
}
