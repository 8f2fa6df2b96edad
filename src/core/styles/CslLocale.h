#pragma once

#include "styles/CslDocument.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace zitavo {

// The terms, date formats and options of one language, merged from the installed locale
// files (en-US beneath everything) and the style's own `locale` overrides.
class CslLocale {
public:
    struct Term {
        QString form;       // long, short, verb, verb-short, symbol
        QString genderForm; // for ordinals: masculine or feminine
        QString gender;     // of a noun such as a month
        QString match;      // for ordinals
        QString single;
        QString multiple;
    };

    // The folder of the installed locale files: $ZITAVO_CSL_LOCALES, else the system's.
    static QString localeFolder();
    // The merged locale for lang ("de-DE", "fr", empty for the style's default or en-US);
    // styleLocales are the `locale` elements of the style.
    static std::shared_ptr<const CslLocale> build(const QString &lang,
                                                  const std::vector<const CslNode *> &styleLocales);

    const QString &lang() const { return m_lang; }
    // The term's text in its form with the fallbacks of the language (verb-short, verb, long;
    // symbol, short, long); found tells whether one was defined at all.
    QString term(const QString &name, const QString &form = QString(), bool plural = false,
                 bool *found = nullptr) const;
    QString termGender(const QString &name) const;
    QString ordinal(long long n, const QString &gender) const;
    QString longOrdinal(long long n, const QString &gender) const;
    const CslNode *dateFormat(const QString &form) const { return form == u"numeric" ? m_numericDate : m_textDate; }
    bool punctuationInQuote() const { return m_punctuationInQuote; }
    bool limitDayOrdinals() const { return m_limitDayOrdinals; }

private:
    void apply(const CslNode *locale);
    const Term *find(const QString &name, const QString &form, const QString &genderForm) const;

    QString m_lang;
    QHash<QString, std::vector<Term>> m_terms;
    const CslNode *m_textDate = nullptr;
    const CslNode *m_numericDate = nullptr;
    bool m_punctuationInQuote = false;
    bool m_limitDayOrdinals = false;
    std::vector<std::shared_ptr<const CslDocument>> m_documents; // keep the date nodes alive
};

} // namespace zitavo
