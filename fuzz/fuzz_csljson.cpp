// Feeds arbitrary files to the CslJsonReader: no crash, no hang, no leak, records handed over in
// order. The import's own scanner is held against Qt's JSON parser: an item it reads, Qt's parser
// reads too, to the same record.
#include "FuzzReaders.h"

#include "exchange/CslJsonReader.h"
#include "exchange/CslJsonScanner.h"
#include "output/CslJsonMapping.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace zitavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::QuietPort port;
    fuzz::CheckingSink sink;
    CslJsonReader reader(sink, port);
    const QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));
    fuzz::feed(reader, lines);

    const QString text = lines.join(u'\n');
    const qsizetype from = text.indexOf(u'{');
    CslJsonScanner scanner;
    qsizetype end = 0;
    if (from >= 0 && scanner.scan(text, from, end)) {
        FUZZ_CHECK(end > from && end <= text.size() && text.at(end - 1) == u'}');
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.mid(from, end - from).toUtf8(), &error);
        FUZZ_CHECK(error.error == QJsonParseError::NoError && doc.isObject());
        const LiteratureRecord expected = recordFromCslJson(doc.object());
        const LiteratureRecord record = scanner.record();
        for (int f = 0; f < kFieldCount; ++f)
            FUZZ_CHECK(record[Field(f)] == expected[Field(f)]);
    }
    return 0;
}
