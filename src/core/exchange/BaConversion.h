#pragma once

#include "exchange/SourceParts.h"

#include <QString>

namespace zitavo {

// The text rules of the Biological Abstracts layout.

// "Smith-J-A; Jones-B" (the text of an "AU:" line) becomes "Smith, J.A., Jones, B.".
QString convertBaAuthors(const QString &authors);
// Splits a whole source line such as "SO: J BIOL CHEM 270(9):4567-4572", the source name
// beginning at the 1-based position sourceStart, into Page, Issue and Source, each only when
// found. The source fails when the blank before the issue lies before sourceStart.
SourceParts splitBaSource(const QString &line, qsizetype sourceStart);

} // namespace zitavo
