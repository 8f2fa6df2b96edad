/*
 * Collects the text that the subclasses append in one buffer and writes it to a C stream in large
 * blocks. open() adds the header, write() the records and finish() the footer with the rest of the
 * buffer. Closing alone does not write the buffer, so finish() must end a complete output.
 */
#include "TextRecordWriter.h"

#include <QFile>
#include <cerrno>
#include <cstring>

namespace zitavo::bench {

namespace {
constexpr qsizetype kFlushSize = 1 << 20;
}

TextRecordWriter::~TextRecordWriter()
{
    close();
}

bool TextRecordWriter::open(const QString &path)
{
    close();
    m_path = path;
    if (path == QLatin1String("-")) {
        m_file = stdout;
        m_ownsFile = false;
    } else {
        m_file = std::fopen(QFile::encodeName(path).constData(), "wb");
        if (!m_file)
            return fail(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        m_ownsFile = true;
    }
    // The extra 64 KiB give room for the record that crosses the flush size.
    m_buffer.reserve(kFlushSize + (1 << 16));
    appendHeader(m_buffer);
    return true;
}

bool TextRecordWriter::write(const LiteratureRecord &record)
{
    if (!m_file)
        return fail(QStringLiteral("the output is not open"));
    appendRecord(record, m_buffer);
    return m_buffer.size() < kFlushSize || flush();
}

bool TextRecordWriter::finish()
{
    if (!m_file)
        return fail(QStringLiteral("the output is not open"));
    appendFooter(m_buffer);
    bool ok = flush() && std::fflush(m_file) == 0;
    if (m_ownsFile) {
        // fclose() stands first so that the file is closed even after a failed flush.
        ok = std::fclose(m_file) == 0 && ok;
        m_ownsFile = false;
    }
    m_file = nullptr;
    // If flush() has failed already, fail() keeps its earlier message.
    return ok || fail(QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
}

bool TextRecordWriter::flush()
{
    if (std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_file) != size_t(m_buffer.size()))
        return fail(QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    m_buffer.resize(0);
    return true;
}

void TextRecordWriter::close()
{
    // Standard output is not owned and stays open.
    if (m_file && m_ownsFile)
        std::fclose(m_file);
    m_file = nullptr;
    m_ownsFile = false;
}

} // namespace zitavo::bench
