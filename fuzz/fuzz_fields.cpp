// Feeds arbitrary files to the field-format reader with arbitrary tags and source modes.
// The first line of the input states them: the mode (its first character's code modulo 3),
// then up to nine tags, all separated by tabs; the rest of the input is the file.
#include "FuzzReaders.h"

#include "exchange/FieldFormatReader.h"

using namespace zitavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));
    if (lines.isEmpty())
        return 0;
    const QStringList header = lines.takeFirst().split(u'\t');
    FieldTags tags;
    tags.mode = SourceMode(header.first().isEmpty() ? 0 : header.first().at(0).unicode() % 3);
    for (int box = 0; box < FieldTags::kBoxCount && box + 1 < header.size(); ++box)
        tags.tags[size_t(box)] = header.at(box + 1);

    fuzz::QuietPort port;
    fuzz::CheckingSink sink;
    FieldFormatReader reader(tags, sink, port, port);
    fuzz::feed(reader, lines);
    return 0;
}
