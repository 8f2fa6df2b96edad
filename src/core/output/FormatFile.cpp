/*
 * Converts between the lines of a format file and FormatFileContent. Reading from a path and from
 * a text both feed a Parser line by line and then move its content out, so a parser serves one
 * reading. Both ways of writing share writeLines() and differ only in where the lines go. The
 * header is recognized by line number alone, the blocks behind it by lines that are exactly "{" or
 * "}".
 */
#include "output/FormatFile.h"

#include "base/TextFile.h"

#include <cmath>
#include <limits>

namespace zitavo {

namespace {

// Must stay two characters long, since the parser chops two at the end of a block.
const QString kLineEnd = QStringLiteral("\r\n");

// The reader, fed one line at a time so that a file is never held twice in memory.
class Parser {
public:
    // Slot 0 exists from the start, so lines before the first "{" have a template to join. Names
    // and templates grow together, which lets m_slot index both.
    Parser()
    {
        m_content.names.append(QString());
        m_content.templates.append(QString());
    }

    void addLine(const QString &line)
    {
        const qint64 number = ++m_content.lineCount;
        if (number <= FormatFile::kHeaderLines) {
            if (number == 3)
                m_content.printer.fontIndex = storedFontIndex(line);
            else if (number >= 4 && number <= 9)
                m_content.printer.pageTexts[number - 4] = line;
            return;
        }
        // Tested before the braces, so that a name consisting of "{" or "}" is still taken as a
        // name.
        if (m_expectName) {
            m_content.names[m_slot] = line;
            m_expectName = false;
        } else if (line == u"{") {
            ++m_slot;
            m_content.names.append(QString());
            m_content.templates.append(QString());
            m_expectName = true;
        } else if (line == u"}") {
            // Each line was added with its break, so the last one goes: "A" and "B" give "A", CR
            // LF, "B". An empty template stays empty.
            QString &templ = m_content.templates[m_slot];
            templ.chop(2);
            m_content.entries.append(FormatEntry{m_content.names.at(m_slot), m_slot});
        } else {
            QString &templ = m_content.templates[m_slot];
            templ.append(line);
            templ.append(kLineEnd);
        }
    }

    FormatFileContent take() { return std::move(m_content); }

private:
    static int storedFontIndex(const QString &line)
    {
        // Blanks go first, so " 3 " reads as 3. The range test below is negated so that NaN fails
        // it too, and it must precede the conversion, which is undefined for values an int can't
        // hold.
        const double value = PrinterSettings::leadingNumber(QString(line).remove(u' '));
        // Anything beyond the range of an index selects the fallback font like any other
        // index outside the list.
        if (!(std::abs(value) < 1e9))
            return std::numeric_limits<int>::max();
        return int(std::trunc(value));
    }

    FormatFileContent m_content;
    int m_slot = 0;
    bool m_expectName = false;
};

// A name or page text is one line of the file; a line break in it would shift every line behind.
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

} // namespace

bool FormatFile::read(const QString &path, FormatFileContent &content, QString *error)
{
    TextLineReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    Parser parser;
    QString line;
    while (reader.readLine(line))
        parser.addLine(line);
    // readLine() ends the loop both at the end of the file and on an error; only failed() tells
    // them apart. The caller's content is not assigned until this has passed.
    if (reader.failed()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    content = parser.take();
    return true;
}

FormatFileContent FormatFile::parse(QStringView text)
{
    Parser parser;
    for (const QString &line : TextFile::splitLines(text))
        parser.addLine(line);
    return parser.take();
}

QString FormatFile::fontIndexLine(int fontIndex)
{
    return (fontIndex >= 0 ? QStringLiteral(" ") : QString()) + QString::number(fontIndex) + QStringLiteral(" ");
}

void FormatFile::writeLines(const FormatFileContent &content, const std::function<void(QStringView)> &writeLine)
{
    writeLine(u"*** formats ***");
    writeLine(u"*** printer settings ***");
    writeLine(fontIndexLine(content.printer.fontIndex));
    for (int i = 0; i < kPageSettingCount; ++i)
        writeLine(oneLine(content.printer.pageTexts.value(i)));
    writeLine(u"*** output formats ***");
    // Blocks follow the order of the entries, so slots may be numbered differently when read
    // again, and a slot without an entry is not written.
    for (const FormatEntry &entry : content.entries) {
        writeLine(u"{");
        writeLine(oneLine(content.names.value(entry.slot)));
        // A template with line breaks becomes several lines; the reader trims the last break.
        writeLine(content.templates.value(entry.slot));
        writeLine(u"}");
    }
}

bool FormatFile::write(const QString &path, const FormatFileContent &content, QString *error)
{
    TextFileWriter writer(path);
    // A failed open() and a failed commit() both end in the error report below.
    if (writer.open()) {
        writeLines(content, [&](QStringView line) { writer.writeLine(line); });
        if (writer.commit())
            return true;
    }
    if (error)
        *error = writer.errorString();
    return false;
}

QString FormatFile::toText(const FormatFileContent &content)
{
    QString text;
    writeLines(content, [&](QStringView line) {
        text.append(line);
        text.append(kLineEnd);
    });
    return text;
}

} // namespace zitavo
