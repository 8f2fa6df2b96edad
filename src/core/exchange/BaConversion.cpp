#include "exchange/BaConversion.h"

namespace zitavo {

namespace {
// The text being converted, as a finished part (before the walk position) and the rest. The
// rest is a few replaced characters followed by the unread input, so each replacement costs
// only its own length and the whole conversion stays linear.
class WalkText {
public:
    explicit WalkText(const QString &input) : m_input(input) { m_done.reserve(input.size() + input.size() / 2); }

    qsizetype size() const { return m_done.size() + m_pending.size() + (m_input.size() - m_next); }
    // The character i places after the walk position (0 is the one at it); null past the end.
    QChar at(qsizetype i) const
    {
        if (i < m_pending.size())
            return m_pending.at(i);
        const qsizetype p = m_next + i - m_pending.size();
        return p < m_input.size() ? m_input.at(p) : QChar();
    }
    bool has(qsizetype i) const { return i < m_pending.size() + (m_input.size() - m_next); }
    void replaceThree(const QString &with)
    {
        drop(3);
        m_pending.prepend(with);
    }
    // Moves the walk position one character on.
    void advance()
    {
        if (!has(0))
            return;
        m_done += at(0);
        drop(1);
    }
    QString text() const { return m_done + m_pending + m_input.mid(m_next); }

private:
    void drop(qsizetype n)
    {
        const qsizetype fromPending = qMin(n, m_pending.size());
        m_pending.remove(0, fromPending);
        m_next = qMin(m_input.size(), m_next + (n - fromPending));
    }

    const QString &m_input;
    QString m_done;
    QString m_pending;
    qsizetype m_next = 0;
};
} // namespace

QString convertBaAuthors(const QString &authors)
{
    const QString input = authors + u';';
    WalkText w(input);
    // k is the 1-based walk position; w.at(0) is the character at k.
    qsizetype k = 0;
    auto raiseK = [&] {
        if (k >= 1)
            w.advance();
        ++k;
    };
    auto matches = [&](QChar first, QChar last) { return w.has(2) && w.at(0) == first && w.at(2) == last; };
    do {
        raiseK();
        if (matches(u'-', u';')) {
            w.replaceThree(QStringLiteral(", ") + w.at(1) + QStringLiteral(".,"));
            raiseK();
        }
        if (matches(u'.', u';')) {
            w.replaceThree(QStringLiteral(".") + w.at(1) + QStringLiteral(".,"));
            raiseK();
        }
        if (matches(u'-', u'-')) {
            w.replaceThree(QStringLiteral(", ") + w.at(1) + QStringLiteral("."));
            raiseK();
        }
    } while (k < w.size());
    QString result = w.text();
    result.chop(1);
    return result;
}

SourceParts splitBaSource(const QString &line, qsizetype sourceStart)
{
    SourceParts parts;
    // Walked from the end; the pages run from the colon nearest the start of the last word.
    qsizetype colon = 0;
    for (qsizetype k = line.size(); k >= 1; --k) {
        const QChar c = line.at(k - 1);
        if (c == u':') {
            colon = k;
        } else if (c == u' ' && colon > 0) {
            parts.issue = line.mid(k, colon - k - 1);
            if (k - sourceStart < 0 || sourceStart < 1)
                ++parts.failures;
            else
                parts.source = sourceStart - 1 < line.size() ? line.mid(sourceStart - 1, k - sourceStart) : QString();
            break;
        }
    }
    if (colon > 0)
        parts.page = line.mid(colon);
    return parts;
}

} // namespace zitavo
