#include "output/JournalStyle.h"

#include "output/CslJsonMapping.h"
#include "styles/CslProcessor.h"
#include "styles/CslStyleCatalog.h"

namespace zitavo {

namespace {

std::vector<CslItem> itemsOf(const std::vector<LiteratureRecord> &records)
{
    std::vector<CslItem> items;
    items.reserve(records.size());
    int n = 0;
    for (const LiteratureRecord &r : records) {
        items.push_back(recordToCslItem(r));
        // every record is its own item, even when two have the same number
        items.back().setId(QString::number(++n));
    }
    return items;
}

QString rtfDocument(const QStringList &paragraphs)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n");
    for (const QString &p : paragraphs)
        out += p + QStringLiteral("\\par\n");
    out += u'}';
    return out;
}

} // namespace

std::unique_ptr<JournalStyle> JournalStyle::load(const QString &style, const QString &lang, QString *error)
{
    const QString path = CslStyleCatalog::findStyle(style);
    if (path.isEmpty()) {
        *error = QStringLiteral("%1: there is no such journal style.").arg(style);
        return nullptr;
    }
    auto parsed = CslStyle::fromFile(path, error);
    if (!parsed)
        return nullptr;
    auto locale = CslLocale::build(lang.isEmpty() ? parsed->defaultLocale() : lang, parsed->locales());
    return std::make_unique<JournalStyle>(parsed, locale);
}

JournalStyle::JournalStyle(std::shared_ptr<const CslStyle> style, std::shared_ptr<const CslLocale> locale)
    : m_style(std::move(style)), m_locale(std::move(locale))
{
}

QString JournalStyle::bibliography(const std::vector<LiteratureRecord> &records, CslWriter::Format format) const
{
    CslProcessor processor(m_style, m_locale);
    processor.setItems(itemsOf(records));
    const CslWriter writer(*m_locale, format);
    QStringList entries;
    if (processor.hasBibliography()) {
        for (const CslSpan &e : processor.bibliography())
            entries << writer.write(e);
    } else {
        // a style without a bibliography lists its citations
        std::vector<CslProcessor::Citation> cites;
        for (const CslItem &item : processor.items()) {
            CslProcessor::Citation c;
            c.cites.push_back(CslCiteInput{item.id(), {}, {}, {}, {}, false, false});
            cites.push_back(std::move(c));
        }
        for (const CslSpan &s : processor.citations(cites))
            entries << writer.write(s);
    }
    if (format == CslWriter::Html) {
        QString out = QStringLiteral("<div class=\"csl-bib-body\">\n");
        for (const QString &e : entries)
            out += QStringLiteral("  <div class=\"csl-entry\">") + e + QStringLiteral("</div>\n");
        return out + QStringLiteral("</div>\n");
    }
    if (format == CslWriter::Rtf)
        return rtfDocument(entries);
    return entries.isEmpty() ? QString() : entries.join(u'\n') + u'\n';
}

QStringList JournalStyle::citations(const std::vector<LiteratureRecord> &records, CslWriter::Format format) const
{
    CslProcessor processor(m_style, m_locale);
    processor.setItems(itemsOf(records));
    std::vector<CslProcessor::Citation> cites;
    for (const CslItem &item : processor.items()) {
        CslProcessor::Citation c;
        c.cites.push_back(CslCiteInput{item.id(), {}, {}, {}, {}, false, false});
        cites.push_back(std::move(c));
    }
    const CslWriter writer(*m_locale, format);
    QStringList out;
    for (const CslSpan &s : processor.citations(cites))
        out << writer.write(s);
    return out;
}

} // namespace zitavo
