#pragma once

#include <QString>
#include <QStringList>

namespace zitavo {

// The encodings a user can choose for an import in the desktop program. The first choice, an
// empty name, is the rule of every text file (UTF-8 when the bytes are valid UTF-8, else
// Windows-1252; UTF-16 by its byte-order mark or its zero bytes); the others are names the text
// decoder knows, the common ones of Western, Central and Eastern European and East Asian files.
// Names the decoder of this installation cannot read are not offered.
class ImportEncodings {
public:
    // The caption of the default choice.
    static const QString automaticCaption;

    // The names offered, the default (empty) first.
    static const QStringList &names();
    // The caption shown for a name: the name itself, or the default's caption.
    static QString caption(const QString &name);
};

} // namespace zitavo
