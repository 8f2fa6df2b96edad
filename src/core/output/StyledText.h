#pragma once

#include "styles/CslWriter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zitavo {

// A plain text with the looks of its formatted stretches (italics, bold, small capitals,
// superscripts): what the printout and its preview draw of a journal style's entries.
struct StyledText {
    QString text;
    QList<CslWriter::Run> looks;

    // Lines joined by CR LF, the looks of each moved to its place.
    static StyledText joinLines(const QStringList &lines, const QList<QList<CslWriter::Run>> &looks);
    // The stretch text[from, to) with the looks that fall inside it, moved to its start.
    StyledText mid(qsizetype from, qsizetype to) const;
    // The lines (ended by CR LF, CR or LF), each with the looks that fall inside it.
    QList<StyledText> lines() const;
    // The text with the looks that looksOfLine gives each of its lines.
    static StyledText fromLines(const QString &text,
                                const std::function<QList<CslWriter::Run>(const QString &line)> &looksOfLine);
};

} // namespace zitavo
