#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace zitavo {

// Where the lines of a page go, in centimetres of the printable area.
struct WrapFrame {
    double top = 0;          // offset of the first line of each page
    double left = 0;         // x of every line
    double width = 0;        // usable width between the margins
    double bottom = 0;       // lowest point a line may reach
    double lineStep = 0;     // distance from one line to the next
    double letterHeight = 0; // height of the letter "A" in the font
};

enum class WrapMode { Preview, Print };

// One line of text placed on a page (pages counted from 0).
struct PlacedLine {
    int page = 0;
    double x = 0;
    double y = 0;
    QString text;
    qsizetype start = 0; // where the line's text starts in the laid-out text
    bool operator==(const PlacedLine &o) const { return page == o.page && x == o.x && y == o.y && text == o.text; }
};

// The line layout shared by the print preview and the printout: lines end at line breaks and
// are broken after the last blank or hyphen that fits (a word wider than the line is broken
// where it no longer fits); a full page starts a new one when printing and ends the preview.
QList<PlacedLine> wrapCitationLines(const QString &text, const WrapFrame &frame,
                                    const std::function<double(const QString &)> &measure, WrapMode mode);
// The same, measuring the stretch text[from, to) itself (where its look depends on its place).
QList<PlacedLine> wrapCitationLines(const QString &text, const WrapFrame &frame,
                                    const std::function<double(qsizetype from, qsizetype to)> &measure, WrapMode mode);

} // namespace zitavo
