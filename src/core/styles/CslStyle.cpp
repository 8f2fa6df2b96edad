/*
 * Reads a style from XML once into a shared, read-only object whose getters hand out pointers into
 * the parsed document. fromXml does the reading and accepts a style without a citation as long as
 * it links to a parent; fromFile then replaces such a style with a copy of the parent, which it
 * finds through CslStyleCatalog. A null result means failure, with the reason in error if the
 * caller passed one.
 */
#include "styles/CslStyle.h"

#include "styles/CslStyleCatalog.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace zitavo {

std::shared_ptr<const CslStyle> CslStyle::fromXml(const QByteArray &xml, const QString &source, QString *error)
{
    auto doc = std::make_shared<CslDocument>();
    if (!doc->read(xml, source)) {
        if (error)
            *error = doc->error();
        return nullptr;
    }
    if (doc->root()->tag != CslTag::Style) {
        if (error)
            *error = QStringLiteral("%1: not a CSL style").arg(source);
        return nullptr;
    }
    auto style = std::make_shared<CslStyle>();
    // The node pointers below point into this document, so the style has to hold it for as long as
    // they are used.
    style->m_document = doc;
    const CslNode *root = doc->root();
    style->m_root = root;
    style->m_defaultLocale = root->attr(u"default-locale");
    style->m_note = root->is(u"class", u"note");
    for (const CslNode *k : root->kids) {
        if (k->tag == CslTag::Citation)
            style->m_citation = k;
        else if (k->tag == CslTag::Bibliography)
            style->m_bibliography = k;
        else if (k->tag == CslTag::Locale)
            style->m_locales.push_back(k);
        else if (k->tag == CslTag::Info) {
            for (const CslNode *i : k->kids)
                if (i->is(u"rel", u"independent-parent"))
                    style->m_parentLink = i->attr(u"href");
        }
    }
    // Searches the whole tree under the root, so a macro that names the variable counts even if no
    // layout calls it.
    std::function<bool(const CslNode *)> uses = [&](const CslNode *n) {
        if (n->is(u"variable", u"year-suffix"))
            return true;
        for (const CslNode *k : n->kids)
            if (uses(k))
                return true;
        return false;
    };
    style->m_usesYearSuffix = uses(root);
    if (!style->m_citation && style->m_parentLink.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: the style has no <citation>").arg(source);
        return nullptr;
    }
    return style;
}

std::shared_ptr<const CslStyle> CslStyle::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot read the style").arg(path);
        return nullptr;
    }
    auto style = fromXml(file.readAll(), QFileInfo(path).fileName(), error);
    if (!style || style->m_citation)
        return style;
    // A dependent style: the parent's rules with the dependent's own default locale.
    const QString parentId = style->m_parentLink.section(u'/', -1);
    // The ID is what follows the last slash of the link, so one ending in styles/apa looks for
    // apa. A style that leads back to its own file is refused here instead of being read again.
    const QString parentPath = CslStyleCatalog::findStyle(parentId);
    if (parentPath.isEmpty() || parentPath == path) {
        if (error)
            *error = QStringLiteral("%1: the parent style \"%2\" is not installed")
                         .arg(QFileInfo(path).fileName(), parentId);
        return nullptr;
    }
    QFile parentFile(parentPath);
    if (!parentFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot read the style").arg(parentPath);
        return nullptr;
    }
    auto parent = fromXml(parentFile.readAll(), QFileInfo(parentPath).fileName(), error);
    if (!parent || !parent->m_citation) {
        if (parent && error)
            *error = QStringLiteral("%1: the parent style \"%2\" is itself dependent")
                         .arg(QFileInfo(path).fileName(), parentId);
        return nullptr;
    }
    // The copy shares the parent's document, so the copied node pointers stay valid. The parent's
    // default locale remains when the dependent style names none.
    auto merged = std::make_shared<CslStyle>(*parent);
    merged->m_parent = parent;
    if (!style->m_defaultLocale.isEmpty())
        merged->m_defaultLocale = style->m_defaultLocale;
    return merged;
}

bool CslStyle::usesVariable(const QString &name) const
{
    return name == u"year-suffix" ? m_usesYearSuffix : false;
}

} // namespace zitavo
