#include "analysis/DoubletKey.h"

#include "base/TextCodec.h"

#include <algorithm>

namespace zitavo {

namespace {
constexpr std::array<Field, DoubletKey::kBoxCount> kBoxFields{Field::Author, Field::Title, Field::Source,
                                                              Field::Issue,  Field::Year,  Field::Page};
constexpr std::array<Field, 4> kRequiredFields{Field::Source, Field::Issue, Field::Year, Field::Page};
// Bytes that are not UTF-8 read as replacement characters, as the texts of the fields do:
// such a field joins the key as the UTF-8 of its text, so that keys compare as the texts.
void appendField(QByteArray &key, QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            TextCodec::Utf8Validator check;
            check.feed(bytes);
            if (!check.finish()) {
                key += TextCodec::fromUtf8(bytes).toUtf8();
                return;
            }
            break;
        }
    }
    key += bytes;
}
} // namespace

Field DoubletKey::boxField(int index)
{
    return kBoxFields.at(size_t(index));
}

DoubletKey::DoubletKey(const Boxes &boxes)
{
    for (int i = 0; i < kBoxCount; ++i) {
        const Field field = kBoxFields[size_t(i)];
        const auto required = std::find(kRequiredFields.begin(), kRequiredFields.end(), field);
        const bool chosen = boxes[size_t(i)];
        if (!chosen && required == kRequiredFields.end())
            continue;
        const int column = int(m_fields.size());
        if (chosen)
            m_keyColumns.append(column);
        if (required != kRequiredFields.end())
            m_required[size_t(required - kRequiredFields.begin())] = column;
        m_fields.append(field);
    }
}

bool DoubletKey::build(const QStringList &values, QString &key) const
{
    for (const int column : m_required)
        if (values.at(column).isEmpty())
            return false;
    qsizetype length = 0;
    for (const int column : m_keyColumns)
        length += values.at(column).size();
    // One allocation at most: the buffer is reused unless a stored key still shares it.
    key.resize(0);
    key.reserve(length);
    for (const int column : m_keyColumns)
        key += values.at(column);
    return true;
}

bool DoubletKey::build(const ScanRow &row, QByteArray &key) const
{
    int length = 0;
    for (const int column : m_required) {
        row.columnUtf8(column + 1, &length);
        if (length == 0)
            return false;
    }
    // The buffer is reused unless a stored key still shares it.
    key.resize(0);
    for (const int column : m_keyColumns) {
        const char *bytes = row.columnUtf8(column + 1, &length);
        appendField(key, QByteArrayView(bytes, length));
    }
    return true;
}

bool DoubletKey::build(const LiteratureRecord &record, QString &key) const
{
    QStringList values;
    values.reserve(m_fields.size());
    for (const Field field : m_fields)
        values.append(record[field]);
    return build(values, key);
}

} // namespace zitavo
