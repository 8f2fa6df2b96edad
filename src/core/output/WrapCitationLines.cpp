#include "output/WrapCitationLines.h"

namespace zitavo {

QList<PlacedLine> wrapCitationLines(const QString &text, const WrapFrame &frame,
                                    const std::function<double(const QString &)> &measure, WrapMode mode)
{
    return wrapCitationLines(
        text, frame, [&](qsizetype from, qsizetype to) { return measure(text.mid(from, to - from)); }, mode);
}

QList<PlacedLine> wrapCitationLines(const QString &text, const WrapFrame &frame,
                                    const std::function<double(qsizetype from, qsizetype to)> &measure, WrapMode mode)
{
    QList<PlacedLine> lines;
    int page = 0;
    int onPage = 0; // lines placed on the current page

    // Places text[from, to) as the next line; false when the preview is full.
    auto place = [&](qsizetype from, qsizetype to) {
        double y = frame.top + frame.lineStep * onPage;
        if (y + frame.lineStep + frame.letterHeight > frame.bottom) {
            if (mode == WrapMode::Preview)
                return false;
            // A line too high for any page still goes on an empty page rather than
            // opening one blank page after another.
            if (onPage > 0) {
                ++page;
                onPage = 0;
                y = frame.top;
            }
        }
        lines.append(PlacedLine{page, frame.left, y, text.mid(from, to - from), from});
        ++onPage;
        return true;
    };

    const qsizetype length = text.size();
    qsizetype start = 0; // first character of the current line
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (!place(start, i))
                return lines;
            if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
            continue;
        }
        if (!(measure(start, i + 1) > frame.width))
            continue;
        qsizetype j = i;
        while (j >= start && text[j] != u' ' && text[j] != u'-')
            --j;
        qsizetype end;
        if (j >= start)
            end = j + 1; // the blank or hyphen stays at the end of its line
        else if (i > start)
            end = i; // a word wider than the line is broken before the first character that does not fit
        else
            end = i + 1; // a single character wider than the line still takes a line of its own
        if (!place(start, end))
            return lines;
        start = end;
        i = end - 1;
    }
    if (start < length)
        place(start, length);
    return lines;
}

} // namespace zitavo
