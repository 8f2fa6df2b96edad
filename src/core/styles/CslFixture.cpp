#include "styles/CslFixture.h"

#include "styles/CslProcessor.h"
#include "styles/CslWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zitavo {

namespace {

CslCiteInput citeInput(const QJsonObject &o)
{
    CslCiteInput in;
    auto text = [](const QJsonValue &v) {
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    in.id = text(o.value(QLatin1String("id")));
    in.locator = text(o.value(QLatin1String("locator")));
    in.label = o.value(QLatin1String("label")).toString();
    in.prefix = o.value(QLatin1String("prefix")).toString();
    in.suffix = o.value(QLatin1String("suffix")).toString();
    in.suppressAuthor = o.value(QLatin1String("suppress-author")).toBool();
    in.authorOnly = o.value(QLatin1String("author-only")).toBool();
    return in;
}

QString bibliographyHtml(const std::vector<QString> &entries)
{
    QString out = QStringLiteral("<div class=\"csl-bib-body\">\n");
    for (const QString &e : entries) {
        if (e.startsWith(QLatin1String("<div class=\"csl-block\">")))
            out += QStringLiteral("  <div class=\"csl-entry\">\n\n    ") + e + QStringLiteral("\n\n  </div>\n");
        else if (e.startsWith(QLatin1String("<div class=\"csl-left-margin\">")))
            out += QStringLiteral("  <div class=\"csl-entry\">\n    ") + e + QStringLiteral("\n  </div>\n");
        else if (e.contains(QLatin1String("<div class=\"csl-")))
            out += QStringLiteral("  <div class=\"csl-entry\">") + e + QStringLiteral("\n  </div>\n");
        else
            out += QStringLiteral("  <div class=\"csl-entry\">") + e + QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</div>");
    return out;
}

} // namespace

bool CslFixture::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read the file").arg(path);
        return false;
    }
    return parse(QString::fromUtf8(file.readAll()), error);
}

bool CslFixture::parse(const QString &text, QString *error)
{
    static const QRegularExpression open(QStringLiteral("^>>=+\\s*([A-Z-]+)\\s*=+>>\\s*$"));
    static const QRegularExpression close(QStringLiteral("^<<=+\\s*([A-Z-]+)\\s*=+<<\\s*$"));
    m_sections.clear();
    QString current;
    QStringList lines;
    const QStringList all = text.split(u'\n');
    for (QString line : all) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (current.isEmpty()) {
            const auto m = open.match(line);
            if (m.hasMatch()) {
                current = m.captured(1);
                lines.clear();
            }
            continue;
        }
        const auto m = close.match(line);
        if (m.hasMatch() && m.captured(1) == current) {
            m_sections.insert(current, lines.join(u'\n'));
            current.clear();
            continue;
        }
        lines << line;
    }
    if (!m_sections.contains(QStringLiteral("MODE")) || !m_sections.contains(QStringLiteral("CSL"))
        || !m_sections.contains(QStringLiteral("INPUT"))) {
        *error = QStringLiteral("not a fixture: MODE, CSL or INPUT missing");
        return false;
    }
    return true;
}

bool CslFixture::run(QString *result, QString *error) const
{
    auto style = CslStyle::fromXml(section(QStringLiteral("CSL")).toUtf8(), QStringLiteral("the fixture's style"), error);
    if (!style)
        return false;
    auto locale = CslLocale::build(style->defaultLocale(), style->locales());
    QJsonParseError pe;
    const QJsonDocument input = QJsonDocument::fromJson(section(QStringLiteral("INPUT")).toUtf8(), &pe);
    if (!input.isArray()) {
        *error = QStringLiteral("INPUT: %1").arg(pe.errorString());
        return false;
    }
    std::vector<CslItem> items;
    for (const QJsonValue &v : input.array())
        items.emplace_back(v.toObject());
    CslProcessor processor(style, locale);
    processor.setItems(items);
    const CslWriter writer(*locale, CslWriter::Html);
    const QString mode = section(QStringLiteral("MODE")).trimmed();

    std::vector<CslProcessor::Citation> citations;
    bool clusterMode = false;
    if (has(QStringLiteral("CITATIONS"))) {
        clusterMode = true;
        const QJsonArray arr = QJsonDocument::fromJson(section(QStringLiteral("CITATIONS")).toUtf8()).array();
        for (const QJsonValue &v : arr) {
            const QJsonObject c = v.toArray().at(0).toObject();
            CslProcessor::Citation citation;
            for (const QJsonValue &ci : c.value(QLatin1String("citationItems")).toArray())
                citation.cites.push_back(citeInput(ci.toObject()));
            citation.noteIndex = c.value(QLatin1String("properties")).toObject().value(QLatin1String("noteIndex")).toInt();
            citations.push_back(std::move(citation));
        }
    } else if (has(QStringLiteral("CITATION-ITEMS"))) {
        const QJsonArray arr = QJsonDocument::fromJson(section(QStringLiteral("CITATION-ITEMS")).toUtf8()).array();
        for (const QJsonValue &v : arr) {
            CslProcessor::Citation citation;
            for (const QJsonValue &ci : v.toArray())
                citation.cites.push_back(citeInput(ci.toObject()));
            citations.push_back(std::move(citation));
        }
    } else {
        CslProcessor::Citation all;
        for (const CslItem &item : processor.items()) {
            CslCiteInput in;
            in.id = item.id();
            all.cites.push_back(in);
        }
        citations.push_back(std::move(all));
    }

    if (mode == u"bibliography") {
        if (!style->bibliography()) {
            *result = QString();
            return true;
        }
        processor.bibliography();
        std::vector<QString> entries;
        for (const CslSpan &e : processor.bibliography())
            entries.push_back(writer.write(e));
        *result = bibliographyHtml(entries);
        return true;
    }
    std::vector<CslSpan> rendered = processor.citations(citations);
    QStringList lines;
    if (clusterMode) {
        std::vector<QString> before;
        if (citations.size() > 1) {
            std::vector<CslProcessor::Citation> earlier(citations.begin(), citations.end() - 1);
            for (const CslSpan &s : processor.citations(earlier))
                before.push_back(writer.write(s));
        }
        for (size_t k = 0; k < rendered.size(); ++k) {
            const QString text = writer.write(rendered[k]);
            const bool changed = k + 1 == rendered.size() || k >= before.size() || before[k] != text;
            lines << QStringLiteral("%1[%2] %3").arg(changed ? QStringLiteral(">>") : QStringLiteral(".."))
                         .arg(k).arg(text);
        }
    } else {
        for (const CslSpan &s : rendered)
            lines << writer.write(s);
    }
    *result = lines.join(u'\n');
    return true;
}

} // namespace zitavo
