/*
 * Reads a test case from text with named sections, runs its style over its input data and hands
 * back the rendered text. load() passes a file's content to parse(), which fills m_sections; run()
 * works from those sections, so a successful parse() has to come first. MODE chooses between
 * bibliography and citations, and the optional sections CITATIONS and CITATION-ITEMS say which
 * citations to form. The error pointers are written without a null check, so callers must pass
 * valid ones.
 */
#include "styles/CslFixture.h"

#include "styles/CslProcessor.h"
#include "styles/CslWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zitavo {

namespace {

// id and locator may be JSON numbers, which become text: 12 and "12" give the same id. Missing
// fields end up as an empty string or false.
CslCiteInput citeInput(const QJsonObject &o)
{
    CslCiteInput in;
    auto text = [](const QJsonValue &v) { return v.isDouble() ? QString::number(v.toDouble()) : v.toString(); };
    in.id = text(o.value(QLatin1String("id")));
    in.locator = text(o.value(QLatin1String("locator")));
    in.label = o.value(QLatin1String("label")).toString();
    in.prefix = o.value(QLatin1String("prefix")).toString();
    in.suffix = o.value(QLatin1String("suffix")).toString();
    in.suppressAuthor = o.value(QLatin1String("suppress-author")).toBool();
    in.authorOnly = o.value(QLatin1String("author-only")).toBool();
    return in;
}

// The four forms differ only in the white space around the entry. The test for any `csl-` div must
// stay after the two before it, because it also matches entries that start with a block or a left
// margin. Without entries only the outer div is left.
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
    // Bytes that are not valid UTF-8 become replacement characters; they do not make the load
    // fail.
    return parse(QString::fromUtf8(file.readAll()), error);
}

// Scans with two states: while current is empty it looks for an opening line and ignores other
// text, then it collects lines up to the matching end. `>>== MODE ==>>` opens MODE and `<<== MODE
// ==<<` closes it. A section without its end line is not stored.
bool CslFixture::parse(const QString &text, QString *error)
{
    static const QRegularExpression open(QStringLiteral("^>>=+\\s*([A-Z-]+)\\s*=+>>\\s*$"));
    static const QRegularExpression close(QStringLiteral("^<<=+\\s*([A-Z-]+)\\s*=+<<\\s*$"));
    m_sections.clear();
    QString current;
    QStringList lines;
    const QStringList all = text.split(u'\n');
    for (QString line : all) {
        // With Windows line endings a carriage return would otherwise stay in the section text.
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
        // An end line with another name counts as content, and so does an opening line inside a
        // section.
        if (m.hasMatch() && m.captured(1) == current) {
            m_sections.insert(current, lines.join(u'\n'));
            current.clear();
            continue;
        }
        lines << line;
    }
    // Only presence is checked; an empty section passes.
    if (!m_sections.contains(QStringLiteral("MODE")) || !m_sections.contains(QStringLiteral("CSL")) ||
        !m_sections.contains(QStringLiteral("INPUT"))) {
        *error = QStringLiteral("not a fixture: MODE, CSL or INPUT missing");
        return false;
    }
    return true;
}

// Returns false, with result untouched, when the style cannot be built or INPUT is not a JSON
// array. Any mode other than `bibliography` renders citations.
bool CslFixture::run(QString *result, QString *error) const
{
    auto style =
        CslStyle::fromXml(section(QStringLiteral("CSL")).toUtf8(), QStringLiteral("the fixture's style"), error);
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
    for (const auto &v : input.array())
        items.emplace_back(v.toObject());
    CslProcessor processor(style, locale);
    processor.setItems(items);
    const CslWriter writer(*locale, CslWriter::Html);
    const QString mode = section(QStringLiteral("MODE")).trimmed();

    std::vector<CslProcessor::Citation> citations;
    if (has(QStringLiteral("CITATIONS"))) {
        // Each step inserts one citation between the citations before and after it (by ID and
        // note number); the document after each step is rendered, and the last step's lines
        // are marked >> where they changed.
        const QJsonArray arr = QJsonDocument::fromJson(section(QStringLiteral("CITATIONS")).toUtf8()).array();
        // Citations of earlier steps are kept here, since a step holds only its new citation in
        // full and refers to the others by ID.
        QHash<QString, CslProcessor::Citation> byId;
        QHash<QString, QString> previous;
        QStringList lines;
        for (qsizetype step = 0; step < arr.size(); ++step) {
            const QJsonArray entry = arr.at(step).toArray();
            const QJsonObject c = entry.at(0).toObject();
            CslProcessor::Citation citation;
            for (const auto &ci : c.value(QLatin1String("citationItems")).toArray())
                citation.cites.push_back(citeInput(ci.toObject()));
            citation.noteIndex =
                c.value(QLatin1String("properties")).toObject().value(QLatin1String("noteIndex")).toInt();
            const QString id = c.value(QLatin1String("citationID")).toString();
            byId.insert(id, citation);
            QStringList order;
            // IDs that no step has inserted so far are skipped. For the others the note number in
            // the list replaces the stored one, so each step can renumber the notes around its
            // insertion.
            auto take = [&](const QJsonValue &list) {
                for (const auto &p : list.toArray()) {
                    const QString pid = p.toArray().at(0).toString();
                    if (byId.contains(pid)) {
                        byId[pid].noteIndex = p.toArray().at(1).toInt();
                        order << pid;
                    }
                }
            };
            take(entry.at(1));
            order << id;
            take(entry.at(2));
            std::vector<CslProcessor::Citation> document;
            for (const QString &d : order)
                document.push_back(byId.value(d));
            // The whole document is rendered again at each step, so changes to other citations
            // show up. The loop below relies on getting one span per citation, in the same order.
            const std::vector<CslSpan> rendered = processor.citations(document);
            QHash<QString, QString> now;
            lines.clear();
            for (qsizetype k = 0; k < order.size(); ++k) {
                const QString text = writer.write(rendered[size_t(k)]);
                now.insert(order.at(k), text);
                // The inserted citation is marked even if its text is the same as before. If step
                // one inserts A and step two puts B after it without altering A, the last lines
                // start with `..[0]` for A and `>>[1]` for B.
                const bool changed = order.at(k) == id || previous.value(order.at(k)) != text;
                lines << QStringLiteral("%1[%2] %3")
                             .arg(changed ? QStringLiteral(">>") : QStringLiteral(".."))
                             .arg(k)
                             .arg(text);
            }
            previous = now;
        }
        if (mode != u"bibliography") {
            *result = lines.join(u'\n');
            return true;
        }
    } else if (has(QStringLiteral("CITATION-ITEMS"))) {
        // Each inner array becomes one citation, which gives one line of the result in citation
        // mode.
        const QJsonArray arr = QJsonDocument::fromJson(section(QStringLiteral("CITATION-ITEMS")).toUtf8()).array();
        for (const auto &v : arr) {
            CslProcessor::Citation citation;
            for (const auto &ci : v.toArray())
                citation.cites.push_back(citeInput(ci.toObject()));
            citations.push_back(std::move(citation));
        }
    } else {
        // With neither section present, a single citation cites all items in the processor's
        // order.
        CslProcessor::Citation all;
        for (const CslItem &item : processor.items()) {
            CslCiteInput in;
            in.id = item.id();
            all.cites.push_back(in);
        }
        citations.push_back(std::move(all));
    }

    if (mode == u"bibliography") {
        // A style without a bibliography is no error here: the result is empty and the run
        // succeeds.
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
    QStringList lines;
    for (const CslSpan &s : processor.citations(citations))
        lines << writer.write(s);
    *result = lines.join(u'\n');
    return true;
}

} // namespace zitavo
