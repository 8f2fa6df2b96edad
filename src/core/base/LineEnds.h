#pragma once

#include <QString>

#include <utility>

namespace zitavo {

// Records, formats and list texts keep CR LF line ends, as the files they come from and go to;
// text boxes and message boxes show LF.

// CR LF in LF; a lone CR is kept.
inline QString withLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Every line end, CR LF or LF, in CR LF.
inline QString withCrLf(QString text)
{
    return withLf(std::move(text)).replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace zitavo
