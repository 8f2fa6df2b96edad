// Journal styles: an arbitrary style, cut at the unit separator 0x1F from an arbitrary
// CSL-JSON item, parsed and rendered as citation and bibliography in the three outputs.
// Parsing fails with a message or succeeds; rendering always ends.
#include "FuzzSupport.h"

#include "styles/CslProcessor.h"
#include "styles/CslWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace zitavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArrayView> parts = fuzz::partsOf(fuzz::bytesOf(data, size), 2);
    QString error;
    auto style = CslStyle::fromXml(parts.at(0).toByteArray(), QStringLiteral("fuzz.csl"), &error);
    if (!style) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    auto locale = CslLocale::build(style->defaultLocale(), style->locales());
    QJsonObject json;
    if (parts.size() > 1)
        json = QJsonDocument::fromJson(parts.at(1).toByteArray()).object();
    json.insert(QStringLiteral("id"), QStringLiteral("1"));
    QJsonObject second = json;
    second.insert(QStringLiteral("id"), QStringLiteral("2"));
    CslProcessor processor(style, locale);
    processor.setItems({CslItem(json), CslItem(second)});
    CslProcessor::Citation citation;
    citation.cites.push_back(CslCiteInput{QStringLiteral("1"), QStringLiteral("12-15"), {}, {}, {}, false, false});
    citation.cites.push_back(CslCiteInput{QStringLiteral("2"), {}, {}, {}, {}, false, false});
    for (const CslWriter::Format f : {CslWriter::Text, CslWriter::Html, CslWriter::Rtf}) {
        const CslWriter writer(*locale, f);
        for (const CslSpan &s : processor.citations({citation, citation}))
            (void)writer.write(s).size();
        for (const CslSpan &s : processor.bibliography())
            (void)writer.write(s).size();
    }
    return 0;
}
