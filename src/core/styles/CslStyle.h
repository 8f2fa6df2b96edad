#pragma once

#include "styles/CslDocument.h"

#include <QString>

#include <memory>
#include <vector>

namespace zitavo {

// A journal style parsed once and shared by every render: the citation and bibliography
// elements with their options, the macros bound, the style's locale overrides. A dependent
// style takes its parent's rules and keeps its own default locale.
class CslStyle {
public:
    static std::shared_ptr<const CslStyle> fromXml(const QByteArray &xml, const QString &source, QString *error);
    // A file; a dependent style finds its parent among the installed styles.
    static std::shared_ptr<const CslStyle> fromFile(const QString &path, QString *error);

    const CslNode *root() const { return m_root; }
    const CslNode *citation() const { return m_citation; }
    const CslNode *bibliography() const { return m_bibliography; }
    const std::vector<const CslNode *> &locales() const { return m_locales; }
    const QString &defaultLocale() const { return m_defaultLocale; }
    bool isNoteStyle() const { return m_note; }
    const QString &parentLink() const { return m_parentLink; }
    // Whether a variable is named anywhere in the style (the year suffix goes where the style puts it).
    bool usesVariable(const QString &name) const;

private:
    std::shared_ptr<const CslDocument> m_document;
    std::shared_ptr<const CslStyle> m_parent;
    const CslNode *m_root = nullptr;
    const CslNode *m_citation = nullptr;
    const CslNode *m_bibliography = nullptr;
    std::vector<const CslNode *> m_locales;
    QString m_defaultLocale;
    QString m_parentLink;
    bool m_note = false;
    bool m_usesYearSuffix = false;
};

} // namespace zitavo
