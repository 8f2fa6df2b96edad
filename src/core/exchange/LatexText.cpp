/*
 * Converts field text between LaTeX markup and plain Unicode. Decoding first checks whether the
 * text would come out unchanged and otherwise runs a Decoder, which walks the text once from left
 * to right, appends to an output string and starts nested decoders for the contents of some brace
 * groups. Commands are tried in a fixed order: accents, single-character escapes, symbols, words,
 * then commands that only style; what is left over stays in the text as a command. Escaping goes
 * the other way and replaces only the characters that LaTeX would read as markup.
 */
#include "exchange/LatexText.h"

#include <QHash>

#include <optional>

namespace zitavo {

namespace {
// Accent commands and the combining marks they put on the letter after them.
QChar combiningMark(const QString &command)
{
    // The keys are command names without the backslash. A null QChar tells command() that the name
    // is no accent. For \"u the mark 0x0308 is written after the u, and the normalization at the
    // end of Decoder::run() joins the two into ü.
    static const QHash<QString, char16_t> marks{
        {"\"", 0x0308}, {"'", 0x0301}, {"`", 0x0300}, {"^", 0x0302}, {"~", 0x0303},
        {"=", 0x0304},  {".", 0x0307}, {"c", 0x0327}, {"v", 0x030C}, {"u", 0x0306},
        {"H", 0x030B},  {"k", 0x0328}, {"r", 0x030A}, {"d", 0x0323}, {"b", 0x0331},
    };
    const auto it = marks.constFind(command);
    return it == marks.constEnd() ? QChar() : QChar(*it);
}

// Commands that stand for a character or a short text.
QString symbol(const QString &command)
{
    // clang-format off
    static const QHash<QString, QString> symbols{
        {"aa", "å"}, {"AA", "Å"}, {"o", "ø"}, {"O", "Ø"}, {"ss", "ß"}, {"ae", "æ"}, {"AE", "Æ"}, {"oe", "œ"},
        {"OE", "Œ"}, {"l", "ł"}, {"L", "Ł"}, {"i", "ı"}, {"j", "ȷ"}, {"dh", "ð"}, {"DH", "Ð"}, {"th", "þ"},
        {"TH", "Þ"}, {"ng", "ŋ"}, {"NG", "Ŋ"},
        {"textendash", "–"}, {"textemdash", "—"}, {"textbackslash", "\\"}, {"textasciitilde", "~"},
        {"textasciicircum", "^"}, {"textbar", "|"}, {"textless", "<"}, {"textgreater", ">"},
        {"textunderscore", "_"}, {"textbraceleft", "{"}, {"textbraceright", "}"}, {"ldots", "…"},
        {"dots", "…"}, {"textdegree", "°"}, {"S", "§"}, {"P", "¶"}, {"copyright", "©"}, {"pounds", "£"},
        {"euro", "€"}, {"times", "×"}, {"pm", "±"},
        {"alpha", "α"}, {"beta", "β"}, {"gamma", "γ"}, {"delta", "δ"}, {"epsilon", "ε"}, {"varepsilon", "ε"},
        {"zeta", "ζ"}, {"eta", "η"}, {"theta", "θ"}, {"iota", "ι"}, {"kappa", "κ"}, {"lambda", "λ"},
        {"mu", "μ"}, {"nu", "ν"}, {"xi", "ξ"}, {"pi", "π"}, {"rho", "ρ"}, {"sigma", "σ"}, {"tau", "τ"},
        {"upsilon", "υ"}, {"phi", "φ"}, {"varphi", "φ"}, {"chi", "χ"}, {"psi", "ψ"}, {"omega", "ω"},
        {"Gamma", "Γ"}, {"Delta", "Δ"}, {"Theta", "Θ"}, {"Lambda", "Λ"}, {"Xi", "Ξ"}, {"Pi", "Π"},
        {"Sigma", "Σ"}, {"Phi", "Φ"}, {"Psi", "Ψ"}, {"Omega", "Ω"}, {"Upsilon", "Υ"}, {"varsigma", "ς"},
        {"vartheta", "ϑ"}, {"varrho", "ϱ"}, {"varpi", "ϖ"}, {"omicron", "ο"},
        {"rightarrow", "→"}, {"to", "→"}, {"leftarrow", "←"}, {"gets", "←"}, {"leftrightarrow", "↔"},
        {"Rightarrow", "⇒"}, {"Leftarrow", "⇐"}, {"Leftrightarrow", "⇔"}, {"uparrow", "↑"}, {"downarrow", "↓"},
        {"longrightarrow", "⟶"}, {"longleftarrow", "⟵"}, {"mapsto", "↦"}, {"rightleftharpoons", "⇌"},
        {"in", "∈"}, {"notin", "∉"}, {"ni", "∋"}, {"leq", "≤"}, {"le", "≤"}, {"geq", "≥"}, {"ge", "≥"},
        {"neq", "≠"}, {"ne", "≠"}, {"approx", "≈"}, {"sim", "∼"}, {"simeq", "≃"}, {"cong", "≅"}, {"equiv", "≡"},
        {"propto", "∝"}, {"ll", "≪"}, {"gg", "≫"}, {"subset", "⊂"}, {"subseteq", "⊆"}, {"supset", "⊃"},
        {"supseteq", "⊇"}, {"cup", "∪"}, {"cap", "∩"}, {"perp", "⊥"}, {"parallel", "∥"}, {"mid", "∣"},
        {"mp", "∓"}, {"cdot", "·"}, {"div", "÷"}, {"infty", "∞"}, {"partial", "∂"}, {"nabla", "∇"},
        {"sum", "∑"}, {"prod", "∏"}, {"int", "∫"}, {"oint", "∮"}, {"sqrt", "√"}, {"circ", "∘"}, {"bullet", "•"},
        {"ast", "∗"}, {"star", "⋆"}, {"prime", "′"}, {"degree", "°"}, {"ell", "ℓ"}, {"hbar", "ℏ"},
        {"emptyset", "∅"}, {"varnothing", "∅"}, {"forall", "∀"}, {"exists", "∃"}, {"neg", "¬"}, {"lnot", "¬"},
        {"wedge", "∧"}, {"land", "∧"}, {"vee", "∨"}, {"lor", "∨"}, {"langle", "⟨"}, {"rangle", "⟩"},
        {"cdots", "⋯"}, {"vdots", "⋮"}, {"ddots", "⋱"}, {"oplus", "⊕"}, {"otimes", "⊗"}, {"angle", "∠"},
        {"triangle", "△"}, {"Box", "□"}, {"aleph", "ℵ"}, {"Re", "ℜ"}, {"Im", "ℑ"},
        {"textquotedblleft", "“"}, {"textquotedblright", "”"}, {"textquoteleft", "‘"}, {"textquoteright", "’"},
        {"guillemotleft", "«"}, {"guillemotright", "»"}, {"textregistered", "®"}, {"texttrademark", "™"},
        {"textperiodcentered", "·"}, {"textbullet", "•"}, {"textmu", "µ"}, {"textpm", "±"}, {"texttimes", "×"},
        {"quad", " "}, {"qquad", " "}, {"enspace", " "}, {"thinspace", " "},
    };
    // clang-format on
    const auto it = symbols.constFind(command);
    // The empty string means "not in the table", so an entry with an empty text would be taken for
    // an unknown command.
    return it == symbols.constEnd() ? QString() : *it;
}

// Commands that stand for a word: the blanks after them stay.
QString word(const QString &command)
{
    // Kept apart from the symbols because of the blank: "\LaTeX rules" becomes "LaTeX rules",
    // while "\o re" becomes "øre". Here too the empty string means that the name was not found.
    static const QHash<QString, QString> words{
        {"TeX", "TeX"},        {"LaTeX", "LaTeX"},    {"BibTeX", "BibTeX"},   {"LaTeXe", "LaTeX2ε"},
        {"XeTeX", "XeTeX"},    {"AmS", "AMS"},        {"AMS", "AMS"},         {"METAFONT", "METAFONT"},
        {"MF", "METAFONT"},    {"MP", "MetaPost"},    {"ConTeXt", "ConTeXt"}, {"eTeX", "ε-TeX"},
        {"pdfTeX", "pdfTeX"},  {"LuaTeX", "LuaTeX"},  {"log", "log"},         {"ln", "ln"},
        {"lg", "lg"},          {"exp", "exp"},        {"sin", "sin"},         {"cos", "cos"},
        {"tan", "tan"},        {"cot", "cot"},        {"sec", "sec"},         {"csc", "csc"},
        {"sinh", "sinh"},      {"cosh", "cosh"},      {"tanh", "tanh"},       {"coth", "coth"},
        {"arcsin", "arcsin"},  {"arccos", "arccos"},  {"arctan", "arctan"},   {"max", "max"},
        {"min", "min"},        {"sup", "sup"},        {"inf", "inf"},         {"lim", "lim"},
        {"liminf", "lim inf"}, {"limsup", "lim sup"}, {"det", "det"},         {"dim", "dim"},
        {"ker", "ker"},        {"arg", "arg"},        {"deg", "deg"},         {"gcd", "gcd"},
        {"hom", "hom"},        {"Pr", "Pr"},          {"mod", "mod"},         {"bmod", "mod"},
    };
    const auto it = words.constFind(command);
    return it == words.constEnd() ? QString() : *it;
}

// Commands that only style their argument: the argument stays, the command goes.
bool styleOnly(const QString &command)
{
    // Only the name is dropped here; the braces of the argument go in Decoder::run(), which skips
    // them. So "\emph{in vivo}" gives "in vivo". The list is searched from its start, but only for
    // names that are neither symbols nor words.
    static const QStringList commands{"emph",
                                      "textit",
                                      "textbf",
                                      "textrm",
                                      "textsf",
                                      "texttt",
                                      "textsc",
                                      "textsl",
                                      "textup",
                                      "textmd",
                                      "textnormal",
                                      "it",
                                      "bf",
                                      "rm",
                                      "sf",
                                      "tt",
                                      "sc",
                                      "sl",
                                      "em",
                                      "up",
                                      "mbox",
                                      "hbox",
                                      "fbox",
                                      "makebox",
                                      "text",
                                      "mathrm",
                                      "mathit",
                                      "mathbf",
                                      "mathsf",
                                      "mathtt",
                                      "mathcal",
                                      "mathbb",
                                      "mathfrak",
                                      "mathnormal",
                                      "boldsymbol",
                                      "bm",
                                      "ensuremath",
                                      "protect",
                                      "relax",
                                      "textsuperscript",
                                      "textsubscript",
                                      "operatorname",
                                      "url",
                                      "href",
                                      "nolinkurl",
                                      "uppercase",
                                      "lowercase",
                                      "MakeUppercase",
                                      "MakeLowercase",
                                      "small",
                                      "footnotesize",
                                      "scriptsize",
                                      "tiny",
                                      "large",
                                      "Large",
                                      "LARGE",
                                      "huge",
                                      "Huge",
                                      "normalsize",
                                      "displaystyle",
                                      "textstyle",
                                      "scriptstyle",
                                      "left",
                                      "right",
                                      "big",
                                      "Big",
                                      "bigl",
                                      "bigr",
                                      "Bigl",
                                      "Bigr",
                                      "upshape",
                                      "itshape",
                                      "bfseries",
                                      "mdseries",
                                      "scshape",
                                      "slshape",
                                      "rmfamily",
                                      "sffamily",
                                      "ttfamily",
                                      "normalfont",
                                      "boldmath",
                                      "unboldmath",
                                      "limits",
                                      "nolimits"};
    return commands.contains(command);
}

// Characters with a superscript or subscript form, for "^{2}" and "_{2}" in mathematics.
QChar raised(QChar c, bool up)
{
    // The two tables differ: "a" has a subscript entry but no superscript one. A character without
    // an entry gives a null QChar, on which script() gives up the conversion of the whole
    // argument.
    static const QHash<QChar, QChar> sup{{u'0', u'⁰'}, {u'1', u'¹'}, {u'2', u'²'}, {u'3', u'³'}, {u'4', u'⁴'},
                                         {u'5', u'⁵'}, {u'6', u'⁶'}, {u'7', u'⁷'}, {u'8', u'⁸'}, {u'9', u'⁹'},
                                         {u'+', u'⁺'}, {u'-', u'⁻'}, {u'=', u'⁼'}, {u'(', u'⁽'}, {u')', u'⁾'},
                                         {u'n', u'ⁿ'}, {u'i', u'ⁱ'}, {u'−', u'⁻'}};
    static const QHash<QChar, QChar> sub{
        {u'0', u'₀'}, {u'1', u'₁'}, {u'2', u'₂'}, {u'3', u'₃'}, {u'4', u'₄'}, {u'5', u'₅'}, {u'6', u'₆'},
        {u'7', u'₇'}, {u'8', u'₈'}, {u'9', u'₉'}, {u'+', u'₊'}, {u'-', u'₋'}, {u'=', u'₌'}, {u'(', u'₍'},
        {u')', u'₎'}, {u'a', u'ₐ'}, {u'e', u'ₑ'}, {u'o', u'ₒ'}, {u'x', u'ₓ'}, {u'i', u'ᵢ'}, {u'j', u'ⱼ'},
        {u'k', u'ₖ'}, {u'n', u'ₙ'}, {u'm', u'ₘ'}, {u'p', u'ₚ'}, {u's', u'ₛ'}, {u't', u'ₜ'}, {u'−', u'₋'}};
    const QHash<QChar, QChar> &table = up ? sup : sub;
    return table.value(c);
}

// Most values are plain ASCII words with single blanks between them: nothing in them changes.
bool decodesToItself(QStringView text)
{
    // This test must refuse every text that Decoder::run() would change, since decode() then hands
    // the text back untouched. Blanks at either end are refused because run() trims them.
    if (text.isEmpty() || text.front() == u' ' || text.back() == u' ')
        return false;
    char16_t before = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters are refused because tabs and line breaks become blanks, and
        // characters beyond ASCII because run() may compose them. "^" and "_" need no test: they
        // mean something only in mathematics, and that takes a "$", which is refused here.
        if (u < 0x20 || u > 0x7E || u == u'\\' || u == u'{' || u == u'}' || u == u'$' || u == u'~' || u == u'`')
            return false;
        // Doubled blanks are folded, "--" becomes a dash and "''" a closing quote. Single ones
        // pass, so "well-known" takes the short way.
        if ((u == u' ' || u == u'-' || u == u'\'') && before == u)
            return false;
        before = u;
    }
    return true;
}

// Tells whether the braces of a text nest properly, counting each one whether or not a backslash
// stands before it. "{a}{b}" passes; "}{" fails at its first character, where the depth falls to
// -1, and "{a" fails at the end with depth 1. A text without braces passes.
bool bracesPair(QStringView text)
{
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// Decodes one text in a single pass and is used for one run() only, as m_pos and m_out are not
// reset. The helpers read at m_pos and move it past what they have used, so run() can carry on
// from wherever they stop.
class Decoder {
public:
    // With math set, the text is read as if a "$" had already been opened. The nested decoders for
    // script arguments need this, as the "$" itself lies outside their text.
    explicit Decoder(const QString &text, bool math = false) : m_text(text), m_math(math)
    {
        m_out.reserve(text.size());
    }

    QString run()
    {
        // Each pass of the loop moves m_pos on by at least one character, also for malformed
        // input, which is what makes the loop end. The backslash is tested first, so that "\{",
        // "\$" and "\~" reach command() and are not taken for markup.
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'\\') {
                command();
            } else if (c == u'{' || c == u'}') {
                // Braces only group, so they are dropped, unpaired ones as well: "{DNA} repair"
                // gives "DNA repair".
                ++m_pos;
            } else if (c == u'$') {
                // A "$" is not written out; it only switches the reading of "^" and "_". In
                // "$x^2$" the caret makes a superscript, in "x^2" it stays a caret.
                m_math = !m_math;
                ++m_pos;
            } else if (m_math && (c == u'^' || c == u'_')) {
                script(c == u'^');
            } else if (c == u'`' && QStringView(m_text).mid(m_pos, 2) == u"``") {
                m_out += QChar(0x201C);
                m_pos += 2;
            } else if (c == u'\'' && QStringView(m_text).mid(m_pos, 2) == u"''") {
                m_out += QChar(0x201D);
                m_pos += 2;
            } else if (c == u'~') {
                // A tie keeps its words together.
                if (!m_out.isEmpty() && m_out.endsWith(u' '))
                    m_out.chop(1);
                m_out += QChar(0x00A0);
                ++m_pos;
            } else if (c == u'-' && QStringView(m_text).mid(m_pos, 3) == u"---") {
                // The three hyphens must be tested before the two, or "---" would come out as an
                // en dash and a hyphen.
                m_out += QChar(0x2014);
                m_pos += 3;
            } else if (c == u'-' && QStringView(m_text).mid(m_pos, 2) == u"--") {
                m_out += QChar(0x2013);
                m_pos += 2;
            } else if (c.isSpace() && c != QChar(0x00A0)) {
                // Blanks, tabs and line breaks in a row become one blank. The no-break space also
                // counts as a space for Qt, so it is excluded by name and copied like a letter.
                blank();
                ++m_pos;
            } else {
                // The character and the plain ones after it are copied in one go.
                qsizetype end = m_pos + 1;
                // The first character is taken without a test. A lone hyphen, quote or caret that
                // no branch above has claimed is copied here, and the loop still moves on.
                // "well-known" is copied as "well" and then "-known".
                while (end < m_text.size() && plain(m_text.at(end)))
                    ++end;
                m_out += QStringView(m_text).mid(m_pos, end - m_pos);
                m_pos = end;
            }
        }
        // The composed form joins each letter with the combining mark that command() put after it,
        // where Unicode has a single character for the pair. Nested decoders end here as well, so
        // the content of a group is trimmed too.
        return m_out.trimmed().normalized(QString::NormalizationForm_C);
    }

private:
    // Must refuse every character that a branch of run() looks for, otherwise a run of copied text
    // would swallow it. "^" and "_" are refused outside mathematics too, which costs one more pass
    // of the loop and changes nothing in the result.
    static bool plain(QChar c)
    {
        return c != u'\\' && c != u'{' && c != u'}' && c != u'$' && c != u'~' && c != u'-' && c != u'`' && c != u'\'' &&
               c != u'^' && c != u'_' && (!c.isSpace() || c == QChar(0x00A0));
    }

    // "^{2}", "_i": the Unicode super- or subscript when every character has one, else as written.
    void script(bool up)
    {
        const QChar mark = m_text.at(m_pos++);
        QString argument;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'{') {
            const qsizetype close = matchingBrace(m_pos);
            // Without a closing brace only the mark is written. m_pos still stands on the opening
            // brace, which run() then drops, so "$x^{2$" keeps its caret and its 2.
            if (close < 0) {
                m_out += mark;
                return;
            }
            argument = Decoder(m_text.mid(m_pos + 1, close - m_pos - 1), true).run();
            m_pos = close + 1;
        } else if (m_pos < m_text.size() && m_text.at(m_pos) == u'\\') {
            // The command after the mark is left to run(): "$x^\alpha$" gives "x^α".
            m_out += mark;
            return;
        } else if (m_pos < m_text.size()) {
            // Without braces the script covers one character, as in TeX: "$x^10$" gives "x¹0",
            // while "$x^{10}$" gives "x¹⁰".
            argument = m_text.at(m_pos++);
        }
        // All or nothing, so that an argument is never half raised. "^{2+}" becomes "²⁺", but in
        // "^{2a}" the "a" has no superscript entry, so the converted 2 is thrown away and "^2a" is
        // written. An empty argument leaves the mark alone.
        QString converted;
        for (const QChar c : argument) {
            const QChar r = raised(c, up);
            if (r.isNull()) {
                converted.clear();
                break;
            }
            converted += r;
        }
        if (!converted.isEmpty())
            m_out += converted;
        else
            m_out += mark + argument;
    }

    // The position of the brace that closes the one at open, or -1.
    qsizetype matchingBrace(qsizetype open) const
    {
        // The index passed in must be that of an opening brace, which brings the depth to 1. The
        // character after a backslash is skipped, so in "{a\}b}" the brace at index 3 does not
        // count and the result is 5.
        int depth = 0;
        for (qsizetype i = open; i < m_text.size(); ++i) {
            if (m_text.at(i) == u'\\') {
                ++i;
            } else if (m_text.at(i) == u'{') {
                ++depth;
            } else if (m_text.at(i) == u'}' && --depth == 0) {
                return i;
            }
        }
        return -1;
    }

    void blank()
    {
        // Writes a blank only after text that does not already end in one, which folds runs of
        // blanks and keeps them off the start of the output.
        if (!m_out.isEmpty() && !m_out.endsWith(u' '))
            m_out += u' ';
    }

    // The letter an accent goes on: the next character, or the content of a group "{u}".
    QString accentArgument()
    {
        // Blanks between an accent and its letter do not count: "\c c" gives "ç". At the end of
        // the text the empty result tells command() that there is nothing to put the mark on.
        while (m_pos < m_text.size() && m_text.at(m_pos) == u' ')
            ++m_pos;
        if (m_pos >= m_text.size())
            return QString();
        if (m_text.at(m_pos) == u'{') {
            const qsizetype close = m_text.indexOf(u'}', m_pos);
            if (close < 0) {
                // The group is never closed: the brace is skipped, and the text after it is read
                // as ordinary text.
                ++m_pos;
                return QString();
            }
            const QString inner = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            // A dotless i or j takes the accent as a plain letter.
            if (inner == u"\\i")
                return QStringLiteral("i");
            if (inner == u"\\j")
                return QStringLiteral("j");
            // The group may hold markup of its own, so it is decoded before the mark is set.
            return Decoder(inner).run();
        }
        // Without braces, "\i" and "\j" are taken as the plain letters, just as in a group. Before
        // any other command m_pos stays on the backslash, so run() decodes that command by itself.
        if (m_text.at(m_pos) == u'\\') {
            const QString rest = m_text.mid(m_pos, 2);
            if (rest == u"\\i" || rest == u"\\j") {
                m_pos += 2;
                return rest.mid(1);
            }
            return QString();
        }
        return QString(m_text.at(m_pos++));
    }

    // Reads one command from its backslash on and writes what it stands for. The name is either a
    // run of ASCII letters or exactly one other character, so "\cite" is read whole and not taken
    // for the accent "\c". A backslash at the very end of the text is dropped.
    void command()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text.at(m_pos);
        QString name;
        if (c.isLetter() && c.unicode() < 128) {
            while (m_pos < m_text.size() && m_text.at(m_pos).isLetter() && m_text.at(m_pos).unicode() < 128)
                name += m_text.at(m_pos++);
        } else {
            name = c;
            ++m_pos;
        }
        // Accents come before the escapes below, because names such as "'" and "^" are no letters
        // and would otherwise be written out as they stand.
        if (const QChar mark = combiningMark(name); !mark.isNull() && (name.size() == 1)) {
            const QString letter = accentArgument();
            // The mark goes after the first character of the argument and the rest follows it:
            // "\~{ao}" gives "ão".
            if (!letter.isEmpty())
                m_out += letter.at(0) + QString(mark) + letter.mid(1);
            return;
        }
        // The letter test lets one-letter names such as "\o" and "\S" go on to the symbol table.
        if (name.size() == 1 && !c.isLetter()) {
            // \& \% \$ \# \_ \{ \} and a backslash before a blank or a line break; "\," is a
            // thin space, "\/" an italic correction, "\-" a hyphenation point.
            if (c == u'\\' || c.isSpace() || c == u',' || c == u';' || c == u':')
                blank();
            else if (c != u'/' && c != u'-' && c != u'!')
                m_out += c;
            return;
        }
        // Remembers whether there was a blank after the name before the blanks are skipped. An
        // empty group that only ends the name is skipped as well: "\ss{}e" gives "ße", and in
        // "\TeX{} is" the blank after the group is still there for run() to write.
        const qsizetype afterName = m_pos;
        // A control word eats the blanks after it.
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        const bool blankAfter = m_pos > afterName;
        if (m_text.mid(m_pos, 2) == u"{}")
            m_pos += 2;
        // The order of the tables matters only for the result of the last branch: a name counts as
        // unknown once all three have failed. In "$a \leq b$" the blank after the sign is put
        // back, giving "a ≤ b"; outside mathematics it only ended the name and goes.
        if (const QString s = symbol(name); !s.isEmpty()) {
            m_out += s;
            // In mathematics the blanks around a sign were written between words: they stay.
            if (m_math && blankAfter)
                blank();
        } else if (const QString w = word(name); !w.isEmpty()) {
            m_out += w;
            if (blankAfter)
                blank();
        } else if (!styleOnly(name)) {
            // A command this program does not know stays as written, its argument too.
            m_out += u'\\' + name;
            if (m_pos < m_text.size() && m_text.at(m_pos) == u'{') {
                // The group has to be copied here, since run() would drop its braces. Its content
                // is still decoded, in the current mode: "\cite{M\"uller}" becomes
                // "\cite{Müller}". If the group is never closed, m_pos stays on the brace and
                // run() reads on from there.
                const qsizetype close = matchingBrace(m_pos);
                if (close > 0) {
                    m_out += u'{' + Decoder(m_text.mid(m_pos + 1, close - m_pos - 1), m_math).run() + u'}';
                    m_pos = close + 1;
                }
            } else if (blankAfter) {
                blank();
            }
        }
        // Style commands (\emph, \textit, \it, ...) go; their argument stays as text.
    }

    const QString m_text;
    // Index of the next character to read.
    qsizetype m_pos = 0;
    QString m_out;
    // True between "$" signs, or from the start when the constructor was told so. It decides
    // whether "^" and "_" make scripts and whether the blank after a symbol is kept.
    bool m_math = false;
};
} // namespace

// The quick test spares plain text a Decoder. It is sound only as long as it refuses everything
// that Decoder::run() changes, so a new rule there needs a look at decodesToItself() too.
QString LatexText::decode(const QString &text)
{
    return decodesToItself(text) ? text : Decoder(text).run();
}

QString LatexText::escape(const QString &text)
{
    // Runs of characters that need no escape are copied whole, and a text without any such
    // character is handed back shared: most fields hold none.
    QString out;
    // Start of the text that has been read but not yet copied. For "a_b" the underscore at index 1
    // copies "a", adds "\_" and sets this to 2; the "b" is copied after the loop, giving "a\_b".
    qsizetype plain = 0;
    // Worked out at the first brace and then kept, so a text with many braces is scanned for pairs
    // only once.
    std::optional<bool> balanced;
    QString escaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'{':
        case u'}':
            // BibTeX programs count escaped braces too: "\{" and "\}" only serve when they pair up.
            if (!balanced)
                balanced = bracesPair(text);
            // The pair decides for the whole text: "{a}" becomes "\{a\}", while the lone brace in
            // "a{b" becomes "\textbraceleft{}". That spelling adds only a paired "{}", so the
            // count of braces comes out even.
            if (*balanced)
                escaped = c == u'{' ? QStringLiteral("\\{") : QStringLiteral("\\}");
            else
                escaped = c == u'{' ? QStringLiteral("\\textbraceleft{}") : QStringLiteral("\\textbraceright{}");
            break;
        case u'%':
        case u'&':
        case u'#':
        case u'_':
        case u'$':
            escaped = QString(u'\\') + c;
            break;
        case u'\\':
            // The empty group ends the name. Without it a letter after the backslash would be read
            // as part of the name and a blank after it would be lost; decoding skips the group
            // again.
            escaped = QStringLiteral("\\textbackslash{}");
            break;
        case u'~':
            // Spelled out because a bare "~" is read as a tie, which is what the no-break space
            // below is written as.
            escaped = QStringLiteral("\\textasciitilde{}");
            break;
        case 0x00A0:
            // A no-break space is the tie.
            escaped = QStringLiteral("~");
            break;
        case u'^':
            escaped = QStringLiteral("\\textasciicircum{}");
            break;
        case u'-':
            // "--" would read back as a dash.
            if (i + 1 >= text.size() || text.at(i + 1) != u'-')
                continue;
            escaped = QStringLiteral("-{}");
            break;
        case u'\r':
        case u'\n':
            // CR LF gives one blank.
            escaped = (c == u'\n' || i + 1 >= text.size() || text.at(i + 1) != u'\n') ? QStringLiteral(" ") : QString();
            break;
        default:
            continue;
        }
        // Space is reserved at the first replacement only, so a text without any allocates
        // nothing.
        if (out.isNull())
            out.reserve(text.size() + 16);
        out += QStringView(text).mid(plain, i - plain);
        out += escaped;
        plain = i + 1;
    }
    // Each replacement sets plain to at least 1, so 0 means that nothing was replaced.
    if (plain == 0)
        return text;
    out += QStringView(text).mid(plain);
    return out;
}

} // namespace zitavo
