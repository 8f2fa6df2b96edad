#include "search/TextReplacer.h"

namespace zitavo {

TextReplacement TextReplacer::replace(const QString &text, const QString &searchText, const QString &replacement,
                                      bool caseSensitive)
{
    TextReplacement result;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype found = searchText.isEmpty() ? -1 : text.indexOf(searchText, 0, cs);
    if (found < 0) {
        result.text = text;
        return result;
    }
    // The search goes on behind each occurrence in the original text, which is the same as
    // going on behind the inserted text in the edited one, without rebuilding the text each time.
    qsizetype from = 0;
    while (found >= 0) {
        result.text += QStringView(text).sliced(from, found - from);
        result.text += replacement;
        ++result.count;
        from = found + searchText.size();
        found = text.indexOf(searchText, from, cs);
    }
    result.text += QStringView(text).sliced(from);
    return result;
}

} // namespace zitavo
