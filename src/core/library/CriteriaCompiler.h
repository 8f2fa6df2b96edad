#pragma once

#include "library/CriteriaFunctions.h"
#include "library/CriteriaNode.h"

#include <QString>
#include <QVariantList>

namespace zitavo {

// An SQL condition over the table Literature with "?" placeholders, and the values to bind to
// them in order (QString or qint64).
struct CriteriaSql {
    QString where;
    QVariantList binds;
};

// Turns a criteria text into an SQL condition. The text is parsed into a tree first; the SQL is
// written from the tree with column names from our own list and every literal bound, so nothing
// of the input reaches SQL as text. The condition calls the functions of registerCriteriaFunctions().
class CriteriaCompiler {
public:
    // False, with a description in *error, when the text is not a valid criteria text.
    static bool compile(const QString &criteria, CriteriaSql &out, QString *error = nullptr);
    // The SQL of an already parsed condition.
    static CriteriaSql toSql(const CriteriaNode &condition);
};

} // namespace zitavo
