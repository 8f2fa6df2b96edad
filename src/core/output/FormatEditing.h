#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <Qt>

namespace zitavo {

// The result of an edit of the template box: the new text and caret, or a refusal with the
// message to show (then text and caret are the unchanged input).
struct TemplateEdit {
    QString text;
    int caret = 0;
    bool refused = false;
    QString message{};
};

// The editing rules of the format editor as pure functions of the template text and the caret
// (the number of characters before it). The widgets only apply the result.
class FormatEditing {
public:
    // The 18 entries of the token list List5, sorted as the list shows them.
    static const QStringList &tokenList();
    // Captions of the quick-insert buttons and the tokens they insert.
    static QString quickInsertTab() { return QStringLiteral("->"); }
    static QString quickInsertKeywords() { return QStringLiteral("Keywords"); }
    static QString quickInsertAbstract() { return QStringLiteral("Abstract"); }

    // True when, reading forward from the caret, a "]" comes before any "[".
    static bool caretInsideToken(QStringView templ, int caret);
    // A token from the list: refused inside a token, otherwise "[" token "]" at the caret and
    // the caret behind the "]".
    static TemplateEdit insertToken(const QString &templ, int caret, const QString &token);
    // The quick-insert buttons ("->", "Ky", "Ab"): the token at the caret without the check.
    static TemplateEdit insertQuickToken(const QString &templ, int caret, const QString &token);
    // A key released in the template box. Ctrl+Alt+8 and Ctrl+Alt+9 (the keys that type "[" and
    // "]" on layouts with AltGr) turn the bracket just typed before the caret into "(" or ")".
    // Any other key, or no bracket before the caret, leaves the text as it is.
    static TemplateEdit keyReleased(const QString &templ, int caret, int key, Qt::KeyboardModifiers modifiers);
};

} // namespace zitavo
