/*
 * Turns the XML of a style or locale into a tree of linked nodes. read() makes one streaming pass
 * that checks names against two fixed tables and links elements to their parents; then readLook()
 * turns formatting attributes into typed fields, and resolveMacros() binds macro calls and
 * measures the nesting. The nodes live in m_nodes, and the root, the child lists and the macro
 * links are plain pointers into it. The first problem found ends the work through fail(), which
 * leaves a message and no root.
 */
#include "styles/CslDocument.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <functional>

namespace zitavo {

namespace {

// Matching is exact and case-sensitive. Outside `info`, an element without a row here makes read()
// fail, so a new tag needs its row before a file may use it. CslTag::Other has no row: read()
// gives it to the elements below `info`.
const QHash<QString, CslTag> &tagNames()
{
    static const QHash<QString, CslTag> names = {
        {QStringLiteral("style"), CslTag::Style},
        {QStringLiteral("info"), CslTag::Info},
        {QStringLiteral("locale"), CslTag::Locale},
        {QStringLiteral("macro"), CslTag::Macro},
        {QStringLiteral("citation"), CslTag::Citation},
        {QStringLiteral("bibliography"), CslTag::Bibliography},
        {QStringLiteral("layout"), CslTag::Layout},
        {QStringLiteral("sort"), CslTag::Sort},
        {QStringLiteral("key"), CslTag::Key},
        {QStringLiteral("text"), CslTag::Text},
        {QStringLiteral("number"), CslTag::Number},
        {QStringLiteral("date"), CslTag::Date},
        {QStringLiteral("date-part"), CslTag::DatePart},
        {QStringLiteral("names"), CslTag::Names},
        {QStringLiteral("name"), CslTag::Name},
        {QStringLiteral("name-part"), CslTag::NamePart},
        {QStringLiteral("et-al"), CslTag::EtAl},
        {QStringLiteral("substitute"), CslTag::Substitute},
        {QStringLiteral("label"), CslTag::Label},
        {QStringLiteral("group"), CslTag::Group},
        {QStringLiteral("choose"), CslTag::Choose},
        {QStringLiteral("if"), CslTag::If},
        {QStringLiteral("else-if"), CslTag::ElseIf},
        {QStringLiteral("else"), CslTag::Else},
        {QStringLiteral("terms"), CslTag::Terms},
        {QStringLiteral("term"), CslTag::Term},
        {QStringLiteral("single"), CslTag::Single},
        {QStringLiteral("multiple"), CslTag::Multiple},
        {QStringLiteral("style-options"), CslTag::StyleOptions},
    };
    return names;
}

// One flat set for all elements: read() checks that an attribute name is known, not that it
// belongs on the element that carries it, so `et-al-min` on `text` passes.
const QSet<QString> &attributeNames()
{
    // The lambda runs once, when the static is initialized, so the set can be const although a
    // loop fills it.
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char *n : {"after-collapse-delimiter",
                              "and",
                              "cite-group-delimiter",
                              "class",
                              "collapse",
                              "date-parts",
                              "default-locale",
                              "delimiter-precedes-et-al",
                              "delimiter-precedes-last",
                              "delimiter",
                              "demote-non-dropping-particle",
                              "disambiguate-add-givenname",
                              "disambiguate-add-names",
                              "disambiguate-add-year-suffix",
                              "disambiguate",
                              "display",
                              "entry-spacing",
                              "et-al-min",
                              "et-al-subsequent-min",
                              "et-al-subsequent-use-first",
                              "et-al-use-first",
                              "et-al-use-last",
                              "field",
                              "font-style",
                              "font-variant",
                              "font-weight",
                              "form",
                              "gender-form",
                              "gender",
                              "givenname-disambiguation-rule",
                              "hanging-indent",
                              "href",
                              "initialize-with-hyphen",
                              "initialize-with",
                              "initialize",
                              "is-numeric",
                              "is-uncertain-date",
                              "limit-day-ordinals-to-day-1",
                              "line-spacing",
                              "locale",
                              "locator",
                              "macro",
                              "match",
                              "name-as-sort-order",
                              "name-delimiter",
                              "name-form",
                              "name",
                              "names-delimiter",
                              "names-min",
                              "names-use-first",
                              "names-use-last",
                              "near-note-distance",
                              "page-range-format",
                              "plural",
                              "position",
                              "prefix",
                              "punctuation-in-quote",
                              "quotes",
                              "range-delimiter",
                              "rel",
                              "second-field-align",
                              "sort-separator",
                              "sort",
                              "strip-periods",
                              "subsequent-author-substitute-rule",
                              "subsequent-author-substitute",
                              "suffix",
                              "term",
                              "text-case",
                              "text-decoration",
                              "type",
                              "value",
                              "variable",
                              "version",
                              "vertical-align",
                              "xml:lang",
                              "lang",
                              "year-suffix-delimiter",
                              "require",
                              "reject",
                              "include-period",
                              "match-all"})
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return names;
}

// Copies formatting from the attribute list into typed fields; the attributes also stay in attrs.
// A font or display value that is not recognized falls back to the plain one without an error, so
// a font-weight of `heavy` gives WeightNormal.
void readLook(CslNode &n)
{
    CslFormat &f = n.format;
    // An absent attribute leaves its field as the node was created. The flags quotes and
    // strip-periods become true only for the exact text `true`; `1` or `TRUE` counts as false.
    // prefix, suffix and text-case are copied unchecked.
    for (const auto &[key, v] : n.attrs) {
        if (key == u"font-style")
            f.fontStyle = v == u"italic"    ? CslFormat::Italic
                          : v == u"oblique" ? CslFormat::Oblique
                                            : CslFormat::StyleNormal;
        else if (key == u"font-variant")
            f.fontVariant = v == u"small-caps" ? CslFormat::SmallCaps : CslFormat::VariantNormal;
        else if (key == u"font-weight")
            f.fontWeight = v == u"bold" ? CslFormat::Bold : v == u"light" ? CslFormat::Light : CslFormat::WeightNormal;
        else if (key == u"text-decoration")
            f.decoration = v == u"underline" ? CslFormat::Underline : CslFormat::DecorationNone;
        else if (key == u"vertical-align")
            f.align = v == u"sup" ? CslFormat::Sup : v == u"sub" ? CslFormat::Sub : CslFormat::Baseline;
        else if (key == u"display")
            f.display = v == u"block"          ? CslFormat::Block
                        : v == u"left-margin"  ? CslFormat::LeftMargin
                        : v == u"right-inline" ? CslFormat::RightInline
                        : v == u"indent"       ? CslFormat::Indent
                                               : CslFormat::DisplayUnset;
        else if (key == u"quotes")
            n.quotes = v == u"true";
        else if (key == u"strip-periods")
            n.stripPeriods = v == u"true";
        else if (key == u"prefix")
            n.prefix = v;
        else if (key == u"suffix")
            n.suffix = v;
        else if (key == u"text-case")
            n.textCase = v;
    }
}

} // namespace

// Returns false so that callers can end with `return fail(...)`. Dropping the root makes root()
// give null instead of a half-read tree; the nodes themselves stay in m_nodes until the next
// read().
bool CslDocument::fail(int line, const QString &what)
{
    // The reader counts lines from 1, so 0 marks a problem of the file as a whole and is left out
    // of the message.
    m_error = line > 0 ? QStringLiteral("%1, line %2: %3").arg(m_source).arg(line).arg(what)
                       : QStringLiteral("%1: %2").arg(m_source, what);
    m_root = nullptr;
    return false;
}

namespace {
// Counts open elements, the root included: with 100 open, the next start tag is refused.
// resolveMacros() allows twice this, 200, where macro calls add levels to the plain nesting.
constexpr size_t kMaxDepth = 100;
} // namespace

// Keeps the open elements on a stack whose top is the parent of the next start tag; the element
// with nothing above it becomes the root. Macros are resolved last because a macro may be defined
// after the element that calls it.
bool CslDocument::read(const QByteArray &xml, const QString &source)
{
    // Destroys the nodes of an earlier read, so pointers taken from root() before this call must
    // not be used afterwards.
    m_nodes.clear();
    m_root = nullptr;
    m_error.clear();
    m_source = source;
    QXmlStreamReader reader(xml);
    // These pointers stay valid while reading goes on, because a deque does not move its elements
    // when one is appended. With a vector, growth would break the stack, the child lists and
    // m_root.
    std::vector<CslNode *> stack;
    int infoDepth = 0; // inside `info` anything goes
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        const int line = int(reader.lineNumber());
        if (token == QXmlStreamReader::StartElement) {
            // This is the local name, so a prefixed tag such as `cs:text` is treated like `text`.
            const QString name = reader.name().toString();
            // real styles nest a few dozen levels; deeper would only exhaust the stack of a render
            if (stack.size() >= kMaxDepth)
                return fail(line, QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth));
            // The node keeps its line so that resolveMacros() can still name the place after the
            // reader has moved on.
            CslNode &node = m_nodes.emplace_back();
            node.line = line;
            // Nodes below `info` still join the tree, with their attribute names kept as written,
            // prefix included.
            if (infoDepth > 0) {
                ++infoDepth;
                node.tag = CslTag::Other;
                for (const QXmlStreamAttribute &a : reader.attributes())
                    node.attrs.emplace_back(a.qualifiedName().toString(), a.value().toString());
            } else {
                if (stack.empty() && name != u"style" && name != u"locale")
                    return fail(line, QStringLiteral("<%1> is not a CSL style").arg(name));
                const auto it = tagNames().constFind(name);
                if (it == tagNames().constEnd())
                    return fail(line, QStringLiteral("unknown element <%1>").arg(name));
                node.tag = *it;
                // Only what lies below `info` goes unchecked; its own attributes still pass
                // through the check that follows.
                if (node.tag == CslTag::Info)
                    infoDepth = 1;
                if (stack.empty() && node.tag != CslTag::Style && node.tag != CslTag::Locale)
                    return fail(line, QStringLiteral("<%1> is not a CSL style").arg(name));
                for (const QXmlStreamAttribute &a : reader.attributes()) {
                    // A prefixed attribute is looked up by its full name. An unknown name is
                    // refused only if it has no namespace, so foreign attributes are kept under
                    // their prefixed name.
                    const QString key = a.prefix().isEmpty() ? a.name().toString() : a.qualifiedName().toString();
                    if (!attributeNames().contains(key) && a.namespaceUri().isEmpty())
                        return fail(line, QStringLiteral("unknown attribute %1 on <%2>").arg(key, name));
                    // Plain `lang` is stored as `xml:lang`, so later lookups need only one name.
                    node.attrs.emplace_back(key == u"lang" ? QStringLiteral("xml:lang") : key, a.value().toString());
                }
            }
            if (!stack.empty())
                stack.back()->kids.push_back(&node);
            else
                m_root = &node;
            stack.push_back(&node);
        } else if (token == QXmlStreamReader::EndElement) {
            // Start and end tags balance: `info` sets 1, a child raises it to 2, the child's end
            // brings back 1 and the end of `info` 0, where checking resumes.
            if (infoDepth > 0)
                --infoDepth;
            if (!stack.empty())
                stack.pop_back();
        } else if (token == QXmlStreamReader::Characters && !stack.empty()) {
            // Other text, such as the indentation between elements, is dropped. Text is appended
            // because the reader can deliver it in pieces, for instance on both sides of an XML
            // comment.
            CslTag t = stack.back()->tag;
            if (t == CslTag::Term || t == CslTag::Single || t == CslTag::Multiple)
                stack.back()->text += reader.text();
        }
    }
    // atEnd() is also true after a parser error, so broken or cut-off XML ends the loop normally
    // and shows up only here.
    if (reader.hasError())
        return fail(int(reader.lineNumber()), QStringLiteral("malformed XML: %1").arg(reader.errorString()));
    if (!m_root)
        return fail(0, QStringLiteral("no CSL style in the file"));
    // Goes over the flat store instead of the tree, so no recursion is needed.
    for (CslNode &n : m_nodes)
        readLook(n);
    return resolveMacros();
}

// Binds the calls first, then walks the tree along children and macro links, which the walk needs
// in place. A call to an undefined macro fails even if it sits in a macro that nothing calls.
bool CslDocument::resolveMacros()
{
    // Only direct children of the root count as definitions. When a name is defined twice,
    // insert() replaces the entry and the last one wins.
    QHash<QString, CslNode *> macros;
    for (const CslNode *k : m_root->kids)
        if (k->tag == CslTag::Macro)
            macros.insert(k->attr(u"name"), const_cast<CslNode *>(k));
    for (CslNode &n : m_nodes) {
        // On other elements a macro attribute passes the name check in read() but is not bound.
        if ((n.tag == CslTag::Text || n.tag == CslTag::Key) && n.has(u"macro")) {
            const QString name = n.attr(u"macro");
            const auto it = macros.constFind(name);
            if (it == macros.constEnd())
                return fail(n.line, QStringLiteral("macro \"%1\" is not defined").arg(name));
            n.macro = *it;
        }
    }
    // A macro that calls itself, directly or through others, would never end; chains of macros
    // and elements are held to a depth the stack of a render bears. height() is the longest way
    // down from a node, through the macros it calls (each macro measured once).
    QHash<const CslNode *, int> height; // -1 while its macro is being measured
    // Each holds the first offending node; setting either one also stops the walk.
    const CslNode *cycle = nullptr;
    const CslNode *tooDeep = nullptr;
    // A leaf has height 0, and a macro call adds a level. If a childless `text` calls a macro of
    // height 3, below is max(0, 3 + 1) = 4 and its parent gets at least 5. depth counts the way
    // down and bounds the recursion itself.
    std::function<int(const CslNode *, int)> measure = [&](const CslNode *n, int depth) -> int {
        if (depth > int(kMaxDepth) * 2) {
            tooDeep = tooDeep ? tooDeep : n;
            return 0;
        }
        int h = 0;
        for (const CslNode *k : n->kids) {
            if (cycle || tooDeep)
                return 0;
            int below = measure(k, depth + 1);
            if (k->macro) {
                const auto it = height.constFind(k->macro);
                // The walk is still inside that macro, so this call closes a circle. If a, defined
                // first, calls b and b calls a, the walk enters a from the root, marks b, then a,
                // and meets b again: the message names b.
                if (it != height.constEnd() && *it < 0) {
                    cycle = k;
                    return 0;
                }
                int m = 0;
                // A stored height is reused without another descent, so many calls of one macro do
                // not multiply the work.
                if (it != height.constEnd()) {
                    m = *it;
                } else {
                    // The mark must be set before the descent; without it a circle would run on to
                    // the depth limit and be reported as nesting.
                    height.insert(k->macro, -1);
                    m = measure(k->macro, depth + 1);
                    height.insert(k->macro, m);
                }
                below = std::max(below, m + 1);
            }
            h = std::max(h, below + 1);
        }
        // Reused heights skip the descent, so depth alone would miss a long chain built from
        // measured macros. Calling one of height 200 gives below = 201 and h = 202, over the limit
        // of 200, even where depth is small.
        if (h > int(kMaxDepth) * 2 && !tooDeep)
            tooDeep = n;
        return h;
    };
    // The returned height is not needed, only cycle and tooDeep. Macros that nothing calls are
    // covered too, as children of the root.
    measure(m_root, 0);
    if (cycle)
        return fail(cycle->line, QStringLiteral("macro \"%1\" calls itself").arg(cycle->attr(u"macro")));
    if (tooDeep)
        return fail(tooDeep->line, QStringLiteral("macros and elements nested more than %1 deep").arg(kMaxDepth * 2));
    return true;
}

} // namespace zitavo
