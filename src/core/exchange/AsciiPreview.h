#pragma once

#include <QString>

namespace zitavo {

// The preview of the plain ASCII import panel: the first 20 lines of the file, each longer
// than 40 characters cut to 40 and "...", each followed by CR LF. A shorter file shows only
// its lines; a file that cannot be read shows nothing. The encoding is named as for an import
// (empty: the rule of every text file).
class AsciiPreview {
public:
    static constexpr int kLines = 20;
    static constexpr int kWidth = 40;

    static QString text(const QString &path, const QString &encoding = QString());
};

} // namespace zitavo
