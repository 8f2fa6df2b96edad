// Feeds arbitrary files to the WosReader: no crash, no hang, no leak, records handed over in order.
#include "FuzzReaders.h"

#include "exchange/WosReader.h"

using namespace zitavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::CheckingSink sink;
    WosReader reader(sink);
    fuzz::feed(reader, fuzz::linesOf(fuzz::bytesOf(data, size)));
    return 0;
}
