/*
 * Turns EndNote XML text that arrives in pieces into literature records for the sink. addPiece()
 * appends to m_buffer and runs scan(), which cuts out the text from a record's start tag to the
 * next end tag and gives it to parseRecord(). That tries the strict readPlainRecord() first and
 * falls back to QXmlStreamReader; both drive a RecordTexts through the same start(), characters()
 * and end() calls, and fill() then makes the record's fields from the gathered strings. m_start,
 * m_searchFrom and m_inRecord carry the state from one piece to the next, so pieces must come in
 * text order, with finish() after the last.
 */
#include "exchange/EndNoteXmlReader.h"

#include "exchange/ExchangeMessages.h"
#include "exchange/TextScan.h"
#include "base/UserPort.h"
#include "library/PersonName.h"
#include "library/ReferenceParts.h"
#include "library/StorageParts.h"

#include <QXmlStreamReader>

#include <array>
#include <vector>

namespace zitavo {

namespace {
const QString kEndTag = QStringLiteral("</record>");

// "<record>" or "<record ...>", not "<records>".
qsizetype findRecordStart(const QString &text, qsizetype from)
{
    // In "<records><record" the match at 0 is followed by 's' and passed over; the match at 9 ends
    // with the text (9 + 7 = 16), so the answer is -2 and the caller has to ask again with more
    // text.
    for (qsizetype at = text.indexOf(QLatin1String("<record"), from); at >= 0;
         at = text.indexOf(QLatin1String("<record"), at + 1)) {
        if (at + 7 >= text.size())
            return -2; // the tag may go on in the next line
        const QChar next = text.at(at + 7);
        if (next == u'>' || next.isSpace())
            return at;
    }
    return -1;
}
// The kinds of element a record is read from.
enum class Element : quint8 {
    Other,
    Record,
    Titles,
    Title,
    SecondaryTitle,
    Periodical,
    FullTitle,
    Abbr1,
    Dates,
    Year,
    Volume,
    Number,
    Pages,
    Abstract,
    ElectronicResourceNum,
    Notes,
    AccessionNum,
    Authors,
    SecondaryAuthors,
    Author,
    Keyword,
    Url,
};

// The comparison is exact and case-sensitive. A name outside the table gives Other, which still
// takes its place in RecordTexts::m_path, so the depths stay right.
Element elementOf(QStringView name)
{
    struct Known {
        QLatin1StringView name;
        Element element;
    };
    static const Known known[] = {
        {QLatin1StringView("style"), Element::Other}, // the commonest, so found first
        {QLatin1StringView("author"), Element::Author},
        {QLatin1StringView("keyword"), Element::Keyword},
        {QLatin1StringView("url"), Element::Url},
        {QLatin1StringView("record"), Element::Record},
        {QLatin1StringView("titles"), Element::Titles},
        {QLatin1StringView("title"), Element::Title},
        {QLatin1StringView("secondary-title"), Element::SecondaryTitle},
        {QLatin1StringView("periodical"), Element::Periodical},
        {QLatin1StringView("full-title"), Element::FullTitle},
        {QLatin1StringView("abbr-1"), Element::Abbr1},
        {QLatin1StringView("dates"), Element::Dates},
        {QLatin1StringView("year"), Element::Year},
        {QLatin1StringView("volume"), Element::Volume},
        {QLatin1StringView("number"), Element::Number},
        {QLatin1StringView("pages"), Element::Pages},
        {QLatin1StringView("abstract"), Element::Abstract},
        {QLatin1StringView("electronic-resource-num"), Element::ElectronicResourceNum},
        {QLatin1StringView("notes"), Element::Notes},
        {QLatin1StringView("accession-num"), Element::AccessionNum},
        {QLatin1StringView("authors"), Element::Authors},
        {QLatin1StringView("secondary-authors"), Element::SecondaryAuthors},
    };
    for (const Known &k : known)
        if (name == k.name)
            return k.element;
    return Element::Other;
}

// The texts of one record, gathered from the elements as the parse meets them: the text of a
// field is all the text inside its element.
class RecordTexts {
public:
    RecordTexts() { m_path.reserve(16); }

    // Must be paired with one end() for each call, also for an empty element, since the path is
    // what tells a <title> inside <titles> from one elsewhere.
    void start(QStringView elementName)
    {
        const Element name = elementOf(elementName);
        const Element parent = m_path.empty() ? Element::Other : m_path.back();
        m_path.push_back(name);
        // While a field is being gathered, elements inside it choose no target of their own: in
        // <title><style>Foo</style></title> the text "Foo" still goes to m_title.
        if (m_target)
            return;
        // Only the shared m_text is cleared. The other targets belong to one field each and keep
        // growing, so a field element that occurs twice in a record has its texts joined.
        m_text.clear();
        // The depth counts the target element itself: for record, titles, title it is 3, and end()
        // compares it before taking the element off the path.
        m_targetDepth = m_path.size();
        // These three can occur many times in a record, so each is gathered in m_text and moved to
        // its list by end(). They are taken under whatever parent they have; for authors the
        // parent is looked at in end().
        if (name == Element::Author || name == Element::Keyword || name == Element::Url)
            m_target = &m_text;
        else if (parent == Element::Titles && name == Element::Title)
            m_target = &m_title;
        else if (parent == Element::Titles && name == Element::SecondaryTitle)
            m_target = &m_secondary;
        else if (parent == Element::Periodical && name == Element::FullTitle)
            m_target = &m_fullTitle;
        else if (parent == Element::Periodical && name == Element::Abbr1)
            m_target = &m_abbreviation;
        else if (parent == Element::Dates && name == Element::Year)
            m_target = &m_year;
        else if (parent == Element::Record)
            m_target = recordChild(name);
    }

    void characters(QStringView text)
    {
        // Without a target the text is dropped, such as the line breaks and indents between
        // elements. One text may arrive in several calls, hence append.
        if (m_target)
            m_target->append(text);
    }

    void end()
    {
        // A nested </style> comes at a greater depth and leaves the target in place; only the end
        // tag of the element that set the target closes the field.
        if (m_target && m_path.size() == m_targetDepth) {
            if (m_target == &m_text) {
                const Element name = m_path.back();
                const Element parent = m_path.size() >= 2 ? m_path[m_path.size() - 2] : Element::Other;
                // Keywords are kept as they stand: simplified() would turn line feeds into spaces,
                // and fill() needs them to split the list. An author whose parent is neither of
                // the two author lists is dropped.
                if (name == Element::Keyword)
                    m_keywords.append(m_text);
                else if (name == Element::Url)
                    m_urls.append(m_text.simplified());
                else if (parent == Element::Authors)
                    m_authors.append(m_text.simplified());
                else if (parent == Element::SecondaryAuthors)
                    m_editors.append(m_text.simplified());
            }
            m_target = nullptr;
        }
        if (!m_path.empty())
            m_path.pop_back();
    }

    // Call it only after a successful parse; it reads the gathered strings and leaves them
    // unchanged.
    void fill(LiteratureRecord &record) const
    {
        QStringList names;
        // Editors stand in only when the record has no author element at all. An author element
        // with blank text still counts as one, though it adds no name.
        for (const QString &a : m_authors.isEmpty() ? m_editors : m_authors)
            if (!a.isEmpty())
                names.append(PersonName::fromAnyOrder(a));
        record[Field::Author] = names.join(QStringLiteral(", "));
        record[Field::Title] = m_title.simplified();
        // The first of the three that is not blank wins: secondary title, then the periodical's
        // full title, then its abbreviation.
        record[Field::Source] = (!m_secondary.trimmed().isEmpty()   ? m_secondary
                                 : !m_fullTitle.trimmed().isEmpty() ? m_fullTitle
                                                                    : m_abbreviation)
                                    .simplified();
        record[Field::Year] = ReferenceParts::year(m_year);
        record[Field::Issue] = ReferenceParts::joinIssue(m_volume.simplified(), m_number.simplified());
        record[Field::Page] = m_pages.simplified();
        // One keyword element may hold several, a line each.
        QStringList keywordList;
        // The copy is meant, as replace() changes it. "alpha\nbeta;gamma" becomes
        // "alpha;beta;gamma" and gives three entries.
        for (QString k : m_keywords)
            keywordList += k.replace(u'\n', u';').replace(u'\r', u';').split(u';');
        record[Field::Keywords] = ReferenceParts::joinKeywords(keywordList);
        record[Field::Abstract] = m_abstract.trimmed();
        StorageParts storage;
        QStringList notePieces;
        // Called before the record's own notes are added, so that pieces put into notePieces here
        // stand in front of them.
        storage.addAccession(m_accession, notePieces);
        storage.doi = StorageParts::bareDoi(m_doi);
        // Only the first address is stored; value(0) gives an empty string when there is none.
        storage.url = m_urls.value(0);
        if (!m_note.trimmed().isEmpty())
            notePieces.append(m_note.simplified());
        storage.note = notePieces.join(QStringLiteral("; "));
        record[Field::Storage] = storage.join();
    }

private:
    // Where the text of a child of <record> goes; nullptr for a child that is not read.
    QString *recordChild(Element name)
    {
        switch (name) {
        case Element::Volume:
            return &m_volume;
        case Element::Number:
            return &m_number;
        case Element::Pages:
            return &m_pages;
        case Element::Abstract:
            return &m_abstract;
        case Element::ElectronicResourceNum:
            return &m_doi;
        case Element::Notes:
            return &m_note;
        case Element::AccessionNum:
            return &m_accession;
        // <titles>, <periodical> and <dates> end up here too: start() picks their texts from their
        // children instead.
        default:
            return nullptr;
        }
    }

    std::vector<Element> m_path; // the elements open around the text, by kind
    // Points to one of the strings of this very object, or is null between fields. A copy made in
    // the middle of a field would still write into the original, so pass the object by reference.
    QString *m_target = nullptr;
    size_t m_targetDepth = 0;
    QString m_text;
    QStringList m_authors, m_editors, m_keywords, m_urls;
    QString m_title, m_secondary, m_fullTitle, m_abbreviation, m_year, m_volume, m_number, m_pages, m_abstract, m_doi,
        m_note, m_accession;
};

bool isNameStart(QChar c)
{
    // ASCII letters only. XML allows many more, and a name that uses them goes to the full reader.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isNameChar(QChar c)
{
    // The colon is left out, so a prefixed name such as "a:b" stops at the colon and
    // readPlainRecord() gives up on it.
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

bool isBlank(QChar c)
{
    // CR is white space in XML too, but is left out so that a record containing one goes to the
    // full reader.
    return c == u' ' || c == u'\t' || c == u'\n';
}

// A character that stands for itself in text: not markup, not one the XML reader would change
// (a CR becomes a line feed) and not one it would refuse ("]]>", controls, surrogates).
bool isPlain(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u == u'\t' || u == u'\n';
    // A single ']' is refused as well, which avoids looking ahead for "]]>"; text such as "[1]"
    // therefore takes the slower way, with the same result.
    return u != u'<' && u != u'&' && u != u']' && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF;
}

// Reads a record written the plain way EndNote writes it: elements with simple names and
// attributes, text with the five named entities. Anything else (comments, CDATA, character
// references, prefixes, a CR...) makes it give up with false, and the full XML reader reads the
// record instead; so the plain way gives exactly what the full reader gives.
bool readPlainRecord(QStringView xml, RecordTexts &texts)
{
    static const struct {
        QLatin1StringView name;
        char16_t character;
    } entities[] = {{QLatin1StringView("&amp;"), u'&'},
                    {QLatin1StringView("&lt;"), u'<'},
                    {QLatin1StringView("&gt;"), u'>'},
                    {QLatin1StringView("&quot;"), u'"'},
                    {QLatin1StringView("&apos;"), u'\''}};
    // The names of the open elements, as views into xml. RecordTexts keeps only kinds, which could
    // not tell two unknown names apart when an end tag is matched.
    std::vector<QStringView> open;
    open.reserve(16);
    const qsizetype n = xml.size();
    qsizetype i = 0;
    bool rootDone = false;
    while (i < n) {
        const QChar c = xml[i];
        if (c == u'<') {
            // After the root has closed no further tag may follow; the text under 402 refuses
            // trailing characters as well, so xml has to be exactly one element.
            if (rootDone || ++i >= n)
                return false;
            if (xml[i] == u'/') {
                const qsizetype s = ++i;
                while (i < n && isNameChar(xml[i]))
                    ++i;
                const QStringView name = xml.mid(s, i - s);
                while (i < n && isBlank(xml[i]))
                    ++i;
                // The end tag must name the innermost open element, so "<a><b></a>" fails here and
                // the full reader decides on it.
                if (i >= n || xml[i] != u'>' || open.empty() || open.back() != name)
                    return false;
                ++i;
                open.pop_back();
                texts.end();
                rootDone = open.empty();
                continue;
            }
            if (!isNameStart(xml[i]))
                return false;
            const qsizetype s = i;
            while (i < n && isNameChar(xml[i]))
                ++i;
            const QStringView name = xml.mid(s, i - s);
            // Attribute names are kept only to find duplicates, and their values are dropped. A
            // ninth attribute makes the function give up.
            std::array<QStringView, 8> attributes;
            size_t attributeCount = 0;
            bool empty = false;
            for (;;) {
                // Remembers where the blanks began: if none were skipped, an attribute may not
                // start here, so a="1"b="2" is refused.
                const qsizetype before = i;
                while (i < n && isBlank(xml[i]))
                    ++i;
                if (i >= n)
                    return false;
                if (xml[i] == u'>') {
                    ++i;
                    break;
                }
                if (xml[i] == u'/') {
                    if (i + 1 >= n || xml[i + 1] != u'>')
                        return false;
                    i += 2;
                    empty = true;
                    break;
                }
                if (i == before || !isNameStart(xml[i]) || attributeCount == attributes.size())
                    return false;
                const qsizetype a = i;
                while (i < n && isNameChar(xml[i]))
                    ++i;
                const QStringView attribute = xml.mid(a, i - a);
                // Names such as xmlns change how the element is to be understood, which is left to
                // the full reader.
                if (attribute.startsWith(QLatin1StringView("xml"), Qt::CaseInsensitive))
                    return false;
                // XML forbids the same attribute twice in a tag; the full reader then reports the
                // error.
                for (size_t k = 0; k < attributeCount; ++k)
                    if (attributes[k] == attribute)
                        return false;
                attributes[attributeCount++] = attribute;
                while (i < n && isBlank(xml[i]))
                    ++i;
                if (i >= n || xml[i] != u'=')
                    return false;
                ++i;
                while (i < n && isBlank(xml[i]))
                    ++i;
                if (i >= n || (xml[i] != u'"' && xml[i] != u'\''))
                    return false;
                const QChar quote = xml[i++];
                while (i < n && xml[i] != quote) {
                    // ']' has no special meaning inside quotes, so it is let through here. '<' and
                    // '&' are still refused: the first is an error in a value, the second would
                    // need decoding.
                    if (!isPlain(xml[i]) && xml[i] != u']')
                        return false;
                    ++i;
                }
                if (i >= n)
                    return false;
                ++i;
            }
            texts.start(name);
            // An empty element is never pushed on open, so its end() must be called here to keep
            // the path in RecordTexts balanced.
            if (empty) {
                texts.end();
                rootDone = open.empty();
            } else {
                open.push_back(name);
            }
            continue;
        }
        // Text outside the root element, blanks included, is not read here.
        if (open.empty())
            return false;
        if (c == u'&') {
            bool known = false;
            // For "A &amp; B" the texts get "A ", "&" and " B" in three calls, which characters()
            // joins again. An entity not in the table makes the function give up.
            for (const auto &e : entities)
                if (xml.mid(i).startsWith(e.name)) {
                    texts.characters(QStringView(&e.character, 1));
                    i += e.name.size();
                    known = true;
                    break;
                }
            if (!known)
                return false;
            continue;
        }
        const qsizetype s = i;
        const char16_t *d = reinterpret_cast<const char16_t *>(xml.data());
        for (;;) {
            // Whatever character the skip stops at is judged by isPlain(): a plain one is stepped
            // over and the skip goes on, the others end the run.
            i = TextScan::skipPlain(d, i, n, u'<', u'&', u']');
            if (i >= n || !isPlain(xml[i]))
                break;
            // A tab, a line feed or a character from U+E000 on stands for itself too.
            ++i;
        }
        // Nothing was taken, so the character here is one isPlain() refuses. Without this return
        // the outer loop would stand still on it. In "ab]" the run "ab" is taken first and the
        // next round gives up at ']'.
        if (i == s)
            return false;
        texts.characters(xml.mid(s, i - s));
    }
    // False when the text ran out with elements still open.
    return rootDone;
}
} // namespace

EndNoteXmlReader::EndNoteXmlReader(RecordSink &sink, MessagePort &messages) : ImportReader(sink), m_messages(messages)
{
}

void EndNoteXmlReader::addLine(const QString &line)
{
    addPiece(line, true);
}

void EndNoteXmlReader::addPiece(const QString &piece, bool endsLine)
{
    // The line feed is added in front of the next line rather than after the last one, and only if
    // unread text is waiting. Pieces of one line are joined without it: "<rec" and "ord>" give
    // "<record>".
    if (m_lineStarts) {
        ++m_lineNumber;
        if (m_buffer.size() > m_start)
            m_buffer += u'\n';
    }
    m_lineStarts = endsLine;
    m_buffer += piece;
    scan();
}

// Takes as many complete records from the buffer as it holds and returns when it needs more text,
// either for a start tag or for an end tag.
void EndNoteXmlReader::scan()
{
    // The text before m_start is read; it is dropped once it is most of the buffer, so that many
    // records in one piece cost no more than the piece.
    for (;;) {
        if (!m_inRecord) {
            const qsizetype start = findRecordStart(m_buffer, m_start);
            if (start < 0) {
                // Only what could be the beginning of a start tag is kept.
                const qsizetype keep = qMin(m_buffer.size() - m_start, start == -2 ? 8 : 6);
                // The longest useful beginning without a complete "<record" is "<recor", six
                // characters. For -2 the seven of "<record" must survive so that the next call
                // finds them again; eight covers that.
                m_buffer.remove(0, m_buffer.size() - keep);
                m_start = 0;
                return;
            }
            m_start = start;
            m_inRecord = true;
            m_searchFrom = start;
            m_recordLine = m_lineNumber;
        }
        const qsizetype end = m_buffer.indexOf(kEndTag, m_searchFrom);
        if (end < 0) {
            // The end tag may be split between pieces, so the next search steps back by its
            // length, nine characters, but not before the record. The rest is not searched again,
            // which keeps a long record in many pieces cheap.
            m_searchFrom = qMax<qsizetype>(m_start, m_buffer.size() - kEndTag.size());
            // Records already read are removed in one go here and not one by one, as each removal
            // moves the rest of the buffer. m_searchFrom is an index into the same buffer and has
            // to move along.
            if (m_start > 0) {
                m_buffer.remove(0, m_start);
                m_searchFrom -= m_start;
                m_start = 0;
            }
            return;
        }
        const qsizetype after = end + kEndTag.size();
        LiteratureRecord record;
        // The view points into m_buffer, so the buffer must not change until parseRecord() is
        // done.
        if (!parseRecord(QStringView(m_buffer).mid(m_start, after - m_start), record))
            m_messages.message(ExchangeMessages::endNoteRecordSkipped.arg(m_recordLine), programTitle, Buttons::Ok);
        else if (!record.hasNoText())
            m_sink.addRecord(record);
        // Moved on after a failed record too, so one broken record does not stop those behind it.
        m_start = after;
        m_inRecord = false;
    }
}

void EndNoteXmlReader::finish()
{
    // A record still open here never got its end tag; it is reported like a broken one, not read
    // in part.
    if (m_inRecord)
        m_messages.message(ExchangeMessages::endNoteRecordSkipped.arg(m_recordLine), programTitle, Buttons::Ok);
    m_buffer.clear();
    m_start = 0;
    m_inRecord = false;
}

bool EndNoteXmlReader::parseRecord(QStringView xml, LiteratureRecord &record)
{
    {
        // This object has its own scope because a failed plain read leaves it partly filled. The
        // full reader starts below with a fresh one, or texts would be doubled.
        RecordTexts texts;
        if (readPlainRecord(xml, texts)) {
            texts.fill(record);
            return true;
        }
    }
    // One reader serves every record: making a new one per record costs more than the parse.
    RecordTexts texts;
    // Also clears the error state a broken record left behind, without which the following records
    // would fail too.
    m_xml.clear();
    m_xml.addData(xml.toString());
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement())
            texts.start(m_xml.name());
        else if (m_xml.isCharacters())
            texts.characters(m_xml.text());
        else if (m_xml.isEndElement())
            texts.end();
    }
    // The loop also ends at the first error, so this must be asked before the texts are used.
    if (m_xml.hasError())
        return false;
    texts.fill(record);
    return true;
}

} // namespace zitavo
