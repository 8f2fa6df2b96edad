#pragma once

// Shared by the exchange tests: a sink and a port that write one transcript of everything an
// import does (records stored, the record left in the form, messages, beeps), and the JSON
// lines in which golden files keep such transcripts.

#include "base/ScriptedPort.h"
#include "exchange/RecordSink.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

namespace zitavo::test {

inline const QStringList &recordKeys()
{
    static const QStringList keys{"PNum",  "Author", "Title",    "Source",   "Year",
                                  "Issue", "Page",   "Keywords", "Abstract", "Storage"};
    return keys;
}

inline QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// One record as a JSON line with the keys in the batch tool's order.
inline QString recordJson(const LiteratureRecord &r)
{
    QString line = QStringLiteral("{\"PNum\":%1").arg(r.pnum);
    for (int i = 1; i < recordKeys().size(); ++i) {
        Field f{}; // every key names a field; set so that optimised builds see no unset read
        fieldFromName(recordKeys().at(i), f);
        line += QStringLiteral(",\"%1\":%2").arg(recordKeys().at(i), jsonString(r[f]));
    }
    return line + u'}';
}

inline LiteratureRecord recordFromJson(const QJsonObject &o)
{
    LiteratureRecord r;
    r.pnum = o.value("PNum").toInt();
    for (int i = 0; i < kFieldCount; ++i)
        r.fields[size_t(i)] = o.value(fieldNames().at(i)).toString();
    return r;
}

inline QList<LiteratureRecord> readRecordsJsonl(const QString &path)
{
    QList<LiteratureRecord> records;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return records;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            records.append(recordFromJson(QJsonDocument::fromJson(line).object()));
    return records;
}

inline LiteratureRecord makeRecord(const QString &title, const QString &author, const QString &source,
                                   const QString &year, const QString &issue, const QString &page,
                                   const QString &keywords, const QString &abstract, const QString &storage = {})
{
    LiteratureRecord r;
    r[Field::Title] = title;
    r[Field::Author] = author;
    r[Field::Source] = source;
    r[Field::Year] = year;
    r[Field::Issue] = issue;
    r[Field::Page] = page;
    r[Field::Keywords] = keywords;
    r[Field::Abstract] = abstract;
    r[Field::Storage] = storage;
    return r;
}

// The nine texts alone, for comparing records whatever their numbers.
inline LiteratureRecord unnumbered(LiteratureRecord record)
{
    record.pnum = 0;
    return record;
}

// Records what an import does, in order, as JSON lines: stored records with the numbers a
// fresh library would give them, the record left in the form with PNum 0, messages and beeps.
class Transcript : public ScriptedPort, public RecordSink {
public:
    void readingStarted() override { ++started; }
    void addRecord(const LiteratureRecord &record) override
    {
        LiteratureRecord r = record;
        r.pnum = ++m_lastPNum;
        stored.append(r);
        lines.append(recordJson(r));
    }
    void leaveInForm(const LiteratureRecord &record, bool hasLines) override
    {
        inForm = record;
        inFormHasLines = hasLines;
        ++leftInForm;
        lines.append(hasLines ? recordJson(record) : QStringLiteral("{\"InForm\":\"new empty record\"}"));
    }
    void titleCounted(qint64 count) override { titleCounts.append(count); }
    void readingEnded() override { ++ended; }

    Answer message(const QString &text, const QString &title, Buttons buttons) override
    {
        lines.append(QStringLiteral("{\"Message\":%1,\"Title\":%2}").arg(jsonString(text), jsonString(title)));
        return ScriptedPort::message(text, title, buttons);
    }
    void beep() override
    {
        lines.append(QStringLiteral("{\"Beep\":true}"));
        ScriptedPort::beep();
    }

    QStringList lines;
    QList<LiteratureRecord> stored;
    LiteratureRecord inForm;
    bool inFormHasLines = false;
    int leftInForm = 0;
    QList<qint64> titleCounts;
    int started = 0;
    int ended = 0;

private:
    qint32 m_lastPNum = 0;
};

} // namespace zitavo::test

namespace QTest {
template <> inline char *toString(const zitavo::LiteratureRecord &record)
{
    return qstrdup(zitavo::test::recordJson(record).toUtf8().constData());
}
} // namespace QTest
