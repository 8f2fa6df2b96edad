#include "exchange/CslJsonReader.h"

#include "exchange/ExchangeMessages.h"
#include "base/UserPort.h"
#include "output/CslJsonMapping.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zitavo {

CslJsonReader::CslJsonReader(RecordSink &sink, MessagePort &messages) : ImportReader(sink), m_messages(messages) {}

void CslJsonReader::addLine(const QString &line)
{
    addPiece(line, true);
}

void CslJsonReader::addPiece(const QString &piece, bool endsLine)
{
    if (m_lineStarts) {
        ++m_lineNumber;
        if (m_itemDepth >= 0)
            m_item += u'\n';
    }
    m_lineStarts = endsLine;
    follow(piece);
}

void CslJsonReader::follow(QStringView text)
{
    qsizetype start = 0; // where the part of the text inside the current item begins
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (m_inString) {
            if (m_escape)
                m_escape = false;
            else if (c == u'\\')
                m_escape = true;
            else if (c == u'"')
                m_inString = false;
            continue;
        }
        if (c == u'"') {
            m_inString = true;
        } else if (c == u'{' || c == u'[') {
            // Items are the objects at the top, or inside the array at the top.
            if (c == u'{' && m_itemDepth < 0 && m_depth <= 1) {
                // An item written the plain way and whole in this text is read where it stands.
                qsizetype end = 0;
                if (m_scanner.scan(text, i, end)) {
                    addRecord(m_scanner.record());
                    i = end - 1;
                    continue;
                }
                m_itemDepth = m_depth;
                m_itemLine = m_lineNumber;
                m_item.clear();
                start = i;
            }
            ++m_depth;
        } else if (c == u'}' || c == u']') {
            if (m_depth > 0)
                --m_depth;
            if (m_itemDepth >= 0 && m_depth == m_itemDepth) {
                // An item within one piece is parsed where it stands, without a copy.
                // The scanner has already failed on an item within one piece.
                if (m_item.isEmpty()) {
                    closeItem(text.mid(start, i + 1 - start), false);
                } else {
                    m_item += text.mid(start, i + 1 - start);
                    closeItem(m_item, true);
                }
            }
        }
    }
    if (m_itemDepth >= 0)
        m_item += text.mid(start);
}

void CslJsonReader::addRecord(const LiteratureRecord &record)
{
    if (!record.hasNoText())
        m_sink.addRecord(record);
}

void CslJsonReader::closeItem(QStringView json, bool tryScanner)
{
    m_itemDepth = -1;
    qsizetype end = 0;
    if (tryScanner && m_scanner.scan(json, 0, end) && end == json.size()) {
        addRecord(m_scanner.record());
        m_item.clear();
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    m_item.clear();
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        m_messages.message(ExchangeMessages::cslJsonItemSkipped.arg(m_itemLine), programTitle, Buttons::Ok);
        return;
    }
    addRecord(recordFromCslJson(doc.object()));
}

void CslJsonReader::finish()
{
    if (m_itemDepth >= 0) {
        m_itemDepth = -1;
        m_item.clear();
        m_messages.message(ExchangeMessages::cslJsonItemSkipped.arg(m_itemLine), programTitle, Buttons::Ok);
    }
}

} // namespace zitavo
