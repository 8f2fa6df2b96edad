/*
 * Keeps a text and its looks in step while lines are joined, cut out or split. A look is a start
 * and a length counted in the text it belongs to, so each operation shifts the starts, and cutting
 * also trims looks at the edges. Cutting relies on the looks being ordered by their start.
 */
#include "output/StyledText.h"

#include <algorithm>

namespace zitavo {

namespace {

// Calls line(start, length) for each line of the text, in order.
template <typename F> void eachLine(const QString &text, F line)
{
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        line(start, i - start);
        if (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A break at the very end opens no further line: "a\r\n" is one line, while "a\n\nb" is three
    // with an empty one in the middle.
    if (start < length)
        line(start, length - start);
}

void appendMoved(QList<CslWriter::Run> &to, const QList<CslWriter::Run> &looks, qsizetype offset)
{
    for (CslWriter::Run run : looks) {
        run.start += offset;
        to.append(run);
    }
}

} // namespace

StyledText StyledText::joinLines(const QStringList &lines, const QList<QList<CslWriter::Run>> &looks)
{
    StyledText out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out.text += QStringLiteral("\r\n");
        // Done before the line is appended, while the size of out.text is still the line's start:
        // after "ab" and CR LF the next looks move by 4. The list of looks may be shorter than the
        // lines.
        if (i < looks.size())
            appendMoved(out.looks, looks.at(i), out.text.size());
        out.text += lines.at(i);
    }
    return out;
}

namespace {

// text[from, to) with its looks; next is the first look that may reach it, moved on past the
// looks that end before it, so that walking a text's lines in order stays linear.
StyledText cut(const StyledText &styled, qsizetype from, qsizetype to, qsizetype &next)
{
    StyledText part{styled.text.mid(from, to - from), {}};
    const QList<CslWriter::Run> &looks = styled.looks;
    while (next < looks.size() && looks.at(next).start + looks.at(next).length <= from)
        ++next;
    // Walks with its own index, because a look that crosses a line end is needed again for the
    // next line.
    for (qsizetype k = next; k < looks.size() && looks.at(k).start < to; ++k) {
        CslWriter::Run run = looks.at(k);
        const qsizetype start = std::max(run.start, from);
        const qsizetype end = std::min(run.start + run.length, to);
        if (end <= start)
            continue;
        // A look at 3 with length 6, cut from 5 to 20, becomes start 0 and length 4.
        run.start = start - from;
        run.length = end - start;
        part.looks.append(run);
    }
    return part;
}

} // namespace

StyledText StyledText::mid(qsizetype from, qsizetype to) const
{
    qsizetype next = 0;
    return cut(*this, from, to, next);
}

QList<StyledText> StyledText::lines() const
{
    QList<StyledText> out;
    qsizetype next = 0;
    // All cuts share next, which works because eachLine goes forward only.
    eachLine(text, [&](qsizetype start, qsizetype length) { out.append(cut(*this, start, start + length, next)); });
    return out;
}

StyledText StyledText::fromLines(const QString &text,
                                 const std::function<QList<CslWriter::Run>(const QString &line)> &looksOfLine)
{
    StyledText out{text, {}};
    eachLine(text, [&](qsizetype start, qsizetype length) {
        // looksOfLine is not called for empty lines.
        if (length > 0)
            appendMoved(out.looks, looksOfLine(text.mid(start, length)), start);
    });
    return out;
}

} // namespace zitavo
