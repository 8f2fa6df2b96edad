#pragma once

#include "RecordWriter.h"

#include <QByteArray>
#include <cstdio>

namespace zitavo::bench {

// The common part of the text layouts: a buffered output to a file or to standard output,
// with an optional header and footer around the records.
class TextRecordWriter : public RecordWriter {
public:
    ~TextRecordWriter() override;
    bool open(const QString &path) override;
    bool write(const LiteratureRecord &record) override;
    bool finish() override;

protected:
    virtual void appendHeader(QByteArray &out) { Q_UNUSED(out) }
    virtual void appendRecord(const LiteratureRecord &record, QByteArray &out) = 0;
    virtual void appendFooter(QByteArray &out) { Q_UNUSED(out) }

private:
    bool flush();
    void close();

    std::FILE *m_file = nullptr;
    bool m_ownsFile = false;
    QString m_path;
    QByteArray m_buffer;
};

} // namespace zitavo::bench
