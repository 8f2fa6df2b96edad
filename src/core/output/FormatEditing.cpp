/*
 * Works out edits of a format template without touching a widget: each edit takes the text and the
 * caret and returns both in a TemplateEdit. Carets outside the text are clamped to it first. A
 * token from the list must pass caretInsideToken() and is then inserted by the same code as a
 * quick token.
 */
#include "output/FormatEditing.h"

#include "output/CitationFormatter.h"
#include "output/OutputMessages.h"

#include <algorithm>

namespace zitavo {

namespace {
int clampCaret(int caret, qsizetype length)
{
    return int(std::clamp<qsizetype>(caret, 0, length));
}

TemplateEdit unchanged(const QString &templ, int caret)
{
    return TemplateEdit{templ, clampCaret(caret, templ.size())};
}
} // namespace

const QStringList &FormatEditing::tokenList()
{
    static const QStringList list = [] {
        QStringList names = CitationFormatter::tokenNames();
        // The list is sorted once, on the first call; names differing only in case keep their
        // order from tokenNames().
        std::stable_sort(names.begin(), names.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return names;
    }();
    return list;
}

bool FormatEditing::caretInsideToken(QStringView templ, int caret)
{
    // In "[Year]" the carets 1 to 5 are inside; 0 meets the "[" first and 6 finds nothing.
    for (qsizetype i = clampCaret(caret, templ.size()); i < templ.size(); ++i) {
        if (templ[i] == u'[')
            return false;
        if (templ[i] == u']')
            return true;
    }
    return false;
}

TemplateEdit FormatEditing::insertQuickToken(const QString &templ, int caret, const QString &token)
{
    const int c = clampCaret(caret, templ.size());
    QString text = templ.left(c);
    text.append(u'[');
    text.append(token);
    text.append(u']');
    text.append(QStringView(templ).mid(c));
    // The 2 counts the brackets: "Year" inserted at 3 puts the caret at 9.
    return TemplateEdit{text, c + int(token.size()) + 2};
}

TemplateEdit FormatEditing::insertToken(const QString &templ, int caret, const QString &token)
{
    if (caretInsideToken(templ, caret)) {
        TemplateEdit refused = unchanged(templ, caret);
        refused.refused = true;
        refused.message = OutputMessages::fieldWithinField;
        return refused;
    }
    return insertQuickToken(templ, caret, token);
}

TemplateEdit FormatEditing::keyReleased(const QString &templ, int caret, int key, Qt::KeyboardModifiers modifiers)
{
    const int c = clampCaret(caret, templ.size());
    // Shift stays in the comparison, so Ctrl+Alt+Shift+8 changes nothing; other modifier bits are
    // ignored.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // The test for c == 0 also guards the access to templ[c - 1] below.
    if (held != (Qt::ControlModifier | Qt::AltModifier) || (key != Qt::Key_8 && key != Qt::Key_9) || c == 0)
        return unchanged(templ, caret);
    // Only a bracket is turned round: another character before the caret is the user's own text.
    const QChar before = templ[c - 1];
    if (before != u'[' && before != u']')
        return unchanged(templ, caret);
    QString text = templ;
    text[c - 1] = key == Qt::Key_8 ? u'(' : u')';
    return TemplateEdit{text, c};
}

} // namespace zitavo
