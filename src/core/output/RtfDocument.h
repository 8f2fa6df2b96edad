#pragma once

#include <QByteArray>
#include <QStringView>

namespace zitavo {

// Turns plain text into a minimal valid RTF document of the same text, for the rich-text
// formats of the clipboard: backslash and braces escaped, Windows-1252 characters as \'hh,
// all others as \uN?, line ends as \par and tabs as \tab.
class RtfDocument {
public:
    static QByteArray fromPlainText(QStringView text);
};

} // namespace zitavo
