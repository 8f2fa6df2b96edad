/*
 * Fills records from tagged lines by comparing each line with the user's tags and storing the rest
 * of a matching line in the current record. A title line opens a record, and the lines after it
 * add to that record until the next title. Depending on the source mode, a source line is split
 * into several fields or stored whole. Steps of a split that fail are reported, but the parts that
 * were found are still kept.
 */
#include "exchange/FieldFormatReader.h"

#include "exchange/BaConversion.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/MedlineConversion.h"
#include "base/UserPort.h"

namespace zitavo {

// The tags are copied, while the message and feedback ports are held by reference and must outlive
// the reader.
FieldFormatReader::FieldFormatReader(const FieldTags &tags, RecordSink &sink, MessagePort &messages,
                                     FeedbackPort &feedback)
    : ImportReader(sink), m_tags(tags), m_messages(messages), m_feedback(feedback)
{
}

QString FieldFormatReader::valueOf(const QString &line, FieldTags::Box box) const
{
    // The start follows from the length of the tag itself, so tags of any length work: "TI:" gives
    // 3 + 1 = 4, "MESH:" gives 5 + 1 = 6.
    return textFrom(line, m_tags.tags[box].size() + 1);
}

void FieldFormatReader::reportFailures(int failures)
{
    // Zero failures stay silent; two give two beeps and two messages.
    for (int i = 0; i < failures; ++i) {
        m_feedback.beep();
        m_messages.message(ExchangeMessages::uploadError, programTitle, Buttons::Ok);
    }
}

void FieldFormatReader::addLine(const QString &input)
{
    using B = FieldTags;
    // A working copy, because a source split empties it further down and the caller's line must
    // stay unchanged.
    QString line = input;
    if (matches(line, B::TitleBox)) {
        beginRecord();
        m_record[Field::Title] = valueOf(line, B::TitleBox);
    }
    // Lines ahead of the first title belong to no record and are dropped.
    if (!m_inRecord)
        return;
    const SourceMode mode = m_tags.mode;
    if (matches(line, B::AuthorBox))
        m_record[Field::Author] = valueOf(line, B::AuthorBox);
    if (matches(line, B::AbstractBox))
        m_record[Field::Abstract] = valueOf(line, B::AbstractBox);
    // Keywords are added to what the field already holds. A repeated author or abstract line
    // within a record replaces the earlier one.
    if (matches(line, B::KeywordsBox))
        appendKeyword(m_record[Field::Keywords], valueOf(line, B::KeywordsBox));
    if (mode == SourceMode::MedlineLike && matches(line, B::SourceBox)) {
        const SourceParts parts = splitMedlineSource(valueOf(line, B::SourceBox));
        reportFailures(parts.failures);
        // A part the split did not deliver leaves its field as it was instead of emptying it.
        if (parts.source)
            m_record[Field::Source] = *parts.source;
        if (parts.year)
            m_record[Field::Year] = *parts.year;
        if (parts.issue)
            m_record[Field::Issue] = *parts.issue;
        if (parts.page)
            m_record[Field::Page] = *parts.page;
        // The later tests see an empty line.
        line.clear();
    }
    if (mode == SourceMode::BaLike && matches(line, B::SourceBox)) {
        // This split gets the whole line and a start position, where the MEDLINE split gets only
        // the value.
        const SourceParts parts = splitBaSource(line, m_tags.tags[B::SourceBox].size() + 1);
        if (parts.page)
            m_record[Field::Page] = *parts.page;
        if (parts.issue)
            m_record[Field::Issue] = *parts.issue;
        reportFailures(parts.failures);
        if (parts.source)
            m_record[Field::Source] = *parts.source;
        line.clear();
    }
    // The source of a Biological Abstracts line holds no year, so the year tag gives it in
    // that mode as well as in the other two.
    if (matches(line, B::YearBox))
        m_record[Field::Year] = valueOf(line, B::YearBox);
    // Issue, page and storage tags count only in this mode. In the other two, issue and page can
    // come only from the source split.
    if (mode == SourceMode::ExtraFields) {
        if (matches(line, B::SourceBox))
            m_record[Field::Source] = valueOf(line, B::SourceBox);
        if (matches(line, B::IssueBox))
            m_record[Field::Issue] = valueOf(line, B::IssueBox);
        if (matches(line, B::PageBox))
            m_record[Field::Page] = valueOf(line, B::PageBox);
        if (matches(line, B::StorageBox))
            m_record[Field::Storage] = valueOf(line, B::StorageBox);
    }
}

void FieldFormatReader::finish()
{
    // No further title line follows the last record, so it has to be passed on here, after the
    // last line.
    leaveLastInForm();
}

} // namespace zitavo
