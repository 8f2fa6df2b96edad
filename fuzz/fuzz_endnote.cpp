// Feeds arbitrary files to the EndNoteXmlReader: no crash, no hang, no leak, records handed over in order.
#include "FuzzReaders.h"

#include "exchange/EndNoteXmlReader.h"

using namespace zitavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::QuietPort port;
    fuzz::CheckingSink sink;
    EndNoteXmlReader reader(sink, port);
    fuzz::feed(reader, fuzz::linesOf(fuzz::bytesOf(data, size)));
    return 0;
}
