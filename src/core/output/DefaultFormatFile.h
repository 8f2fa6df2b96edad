#pragma once

#include <QString>

namespace zitavo {

// The format file a new user starts with, compiled into the program so that it can cite at
// once even when no default copy is installed. resources/format.for holds the same text.
class DefaultFormatFile {
public:
    // The file's text, lines ended by CR LF.
    static QString text();
};

} // namespace zitavo
