#pragma once

#include "exchange/SourceParts.h"

#include <QString>

namespace zitavo {

// The text rules of the MEDLINE layout, for reading and for writing it.

// "Smith-JA; Jones-B" (the text of an "AU:" line) becomes "Smith, J.A., Jones, B.".
QString convertMedlineAuthors(const QString &authors);
// "J-Biol-Chem. 1995; 270(9): 4567-72" gives Source, Year, Issue and Page. The source and the
// issue are taken by length and fail when their separator is missing; the other parts are
// always given, cut from wherever the earlier steps left the text.
SourceParts splitMedlineSource(const QString &source);
// "Smith, J.A., Jones, B." becomes "Smith-JA; Jones-B".
QString exportMedlineAuthors(const QString &authors);
// "J. Biol. Chem." becomes "J-Biol-Chem".
QString exportMedlineSource(const QString &source);

} // namespace zitavo
