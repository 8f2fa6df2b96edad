#pragma once

#include "styles/CslNode.h"

#include <QByteArray>
#include <QString>

#include <deque>

namespace zitavo {

// Reads the XML of a style or a locale file into an immutable tree of CslNodes. Unknown
// elements and attributes outside `info` and malformed XML are errors that name the source
// and the line; `text macro=` is bound to its macro and a macro that calls itself is refused.
class CslDocument {
public:
    // False with the message in error(); source names the style in that message.
    bool read(const QByteArray &xml, const QString &source);
    const CslNode *root() const { return m_root; }
    const QString &error() const { return m_error; }

private:
    bool fail(int line, const QString &what);
    bool resolveMacros();

    std::deque<CslNode> m_nodes;
    const CslNode *m_root = nullptr;
    QString m_source;
    QString m_error;
};

} // namespace zitavo
