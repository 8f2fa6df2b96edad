/*
 * Gives the commands of the batch tool their common ground: a command registry, argument parsing,
 * output, opening of libraries, JSON conversion of records and a progress bar. Static objects in
 * the command files fill the registry, and the help and usage texts find their command there again
 * by name. A command runs parseArgs() first and openLibrary() next, then does its own work.
 * Results go to standard output, messages and the progress bar to standard error, so that piped
 * results stay free of both.
 */
#include "cli/Cli.h"

#include "library/LibraryMessages.h"
#include "library/RecordStore.h"
#include "search/SearchMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdio>
#include <unistd.h>

namespace zitavo {

bool CliArgs::parse(const QStringList &args, const QStringList &valueOptions, const QStringList &flags, QString *error)
{
    // One pass from left to right; an option given twice keeps its last value, since insert()
    // replaces the earlier one.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            m_help = true;
        } else if (a == QLatin1String("--")) {
            // What follows a bare "--" is positional even when it begins with dashes, so a file
            // named "--x" can still be given.
            m_positional += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            QString name = a;
            QString inlineValue;
            const qsizetype eq = a.indexOf(u'=');
            // Splits at the first equals sign, so "--where=a=b" gives the name "--where" and the
            // value "a=b".
            if (eq > 0) {
                name = a.left(eq);
                inlineValue = a.mid(eq + 1);
            }
            // A flag written with "=value" fails this test and ends as an unknown option, unless
            // it is declared as a value option too.
            if (flags.contains(name) && eq < 0) {
                m_flags.append(name);
            } else if (valueOptions.contains(name)) {
                if (eq > 0) {
                    m_values.insert(name, inlineValue);
                } else if (i + 1 < args.size()) {
                    // The next argument is taken as it stands, even if it looks like an option;
                    // ++i keeps the loop from reading it again.
                    m_values.insert(name, args.at(++i));
                } else {
                    *error = QStringLiteral("option %1 needs a value").arg(name);
                    return false;
                }
            } else {
                *error = QStringLiteral("unknown option %1").arg(name);
                return false;
            }
        } else {
            m_positional.append(a);
        }
    }
    return true;
}

namespace {
std::vector<CliCommand> &registry()
{
    // A function-local static is built on first use, so registrars in other files can add commands
    // during static initialisation, whatever order the files are initialised in.
    static std::vector<CliCommand> commands;
    return commands;
}
} // namespace

void CliRegistry::add(CliCommand command)
{
    registry().push_back(std::move(command));
}

const std::vector<CliCommand> &CliRegistry::all()
{
    return registry();
}

// The pointer leads into the registry's vector, so a later add() may invalidate it; null when no
// command has that name.
const CliCommand *CliRegistry::find(const QString &name)
{
    for (const CliCommand &c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

Answer BatchPort::message(const QString &text, const QString &, Buttons buttons)
{
    // Line breaks of the box text become spaces, so that a message takes one line on standard
    // error.
    cli::printErr(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    return defaultAnswer(buttons);
}

namespace cli {

void printOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void writeOut(QByteArray &out)
{
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // Setting the size to 0 keeps the allocated buffer for the next lines, where clear() would
    // give it up.
    out.resize(0);
}

void appendNumberedLine(QByteArray &out, qint32 pnum, const QString &text)
{
    out += QByteArray::number(pnum);
    out += '\t';
    if (text.contains(u'\n') || text.contains(u'\r')) {
        QString flat = text;
        // The pair must go first: replaced singly, CR and LF would turn one line break into two
        // "\n" marks.
        flat.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        flat.replace(u'\n', QStringLiteral("\\n"));
        flat.replace(u'\r', QStringLiteral("\\n"));
        out += flat.toUtf8();
    } else {
        out += text.toUtf8();
    }
    out += '\n';
    // Only a buffer above 1048576 bytes is written here, so the caller must finish with writeOut()
    // for the rest.
    if (out.size() > (1 << 20))
        writeOut(out);
}

void printErr(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int fail(const QString &message)
{
    printErr(message);
    return CliFailed;
}

int usageError(const QString &command, const QString &message)
{
    const CliCommand *c = CliRegistry::find(command);
    printErr(QStringLiteral("zitavo-cli %1: %2").arg(command, message));
    if (c)
        printErr(QStringLiteral("usage: zitavo-cli %1").arg(c->usage));
    return CliUsage;
}

int parseArgs(const QString &command, const QStringList &args, const QStringList &valueOptions,
              const QStringList &flags, int minPositional, int maxPositional, CliArgs &out)
{
    QString error;
    // Parse errors come before help, and help before the count of arguments: "--help" works
    // without a library name, but not beside an unknown option.
    if (!out.parse(args, valueOptions, flags, &error))
        return usageError(command, error);
    if (out.help()) {
        const CliCommand *c = CliRegistry::find(command);
        printOut(QStringLiteral("usage: zitavo-cli %1\n%2\n").arg(c ? c->usage : command, c ? c->summary : QString()));
        return CliOk;
    }
    const int n = int(out.positional().size());
    if (n < minPositional)
        return usageError(command, QStringLiteral("missing argument"));
    // A negative maximum means no upper limit.
    if (maxPositional >= 0 && n > maxPositional)
        return usageError(command, QStringLiteral("too many arguments"));
    // CliOk is 0 and already stands for "help was printed", so going on needs a value below the
    // exit codes; callers test for rc >= 0.
    return -1;
}

bool openLibrary(RecordStore &store, const QString &path)
{
    // A command uses its library for nothing else while a scan reads it.
    store.setReadAhead(true);
    QString error;
    if (store.bind(path, &error))
        return true;
    printErr(LibraryMessages::noProperDatabase + QStringLiteral(" (") + path + QStringLiteral(": ") + error +
             QStringLiteral(")"));
    return false;
}

bool openLibrary(RecordStore &store, const QString &path, const CliArgs &args)
{
    if (!openLibrary(store, path))
        return false;
    // Without --where the library stays bound unfiltered, so a command may pass its arguments on
    // whether or not they hold the option.
    if (!args.has(QStringLiteral("--where")))
        return true;
    QString error;
    const std::optional<Criteria> criteria = Criteria::parse(args.value(QStringLiteral("--where")), &error);
    // Either step may fail, the parsing or the filter, and both leave their reason in the same
    // error text.
    if (criteria && store.applyFilter(*criteria, &error))
        return true;
    fail(QStringLiteral("--where: %1").arg(error));
    return false;
}

QByteArray recordJson(const LiteratureRecord &record)
{
    // Keys in a fixed order, so QJsonObject (which sorts its keys) is not used.
    QByteArray out = "{\"PNum\":" + QByteArray::number(record.pnum);
    // keys[i] labels the value of allFields().at(i), so both lists must keep the same order.
    static const char *const keys[] = {"Author", "Title",    "Source",   "Year",   "Issue",
                                       "Page",   "Keywords", "Abstract", "Storage"};
    for (int i = 0; i < 9; ++i) {
        out += ",\"";
        out += keys[i];
        out += "\":";
        // QJsonDocument escapes one value correctly; strip the array brackets around it.
        const QByteArray value = QJsonDocument(QJsonArray{record[allFields().at(i)]}).toJson(QJsonDocument::Compact);
        // The text AB is serialised as ["AB"], 6 bytes; mid(1, 4) leaves "AB" with its quotes.
        out += value.mid(1, value.size() - 2);
    }
    out += "}\n";
    return out;
}

bool parseRecordJson(const QByteArray &line, LiteratureRecord &record, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                              : QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject object = doc.object();
    // Starts from an empty record, so fields absent from the line don't keep values of an earlier
    // one.
    record = LiteratureRecord{};
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Skipped whatever its type, so lines made by recordJson() can be read back, though the
        // number is not taken over.
        if (it.key() == QLatin1String("PNum"))
            continue;
        Field field;
        // The second test demands the exact spelling of fieldName(), even where the lookup would
        // accept another one.
        if (!fieldFromName(it.key(), field) || fieldName(field) != it.key()) {
            *error = QStringLiteral("unknown key \"%1\"").arg(it.key());
            return false;
        }
        // Null leaves the field as the fresh record has it; a number such as 1999 without quotes
        // is refused below.
        if (it.value().isNull())
            continue;
        if (!it.value().isString()) {
            *error = QStringLiteral("the value of \"%1\" is not a string").arg(it.key());
            return false;
        }
        record[field] = it.value().toString();
    }
    return true;
}

bool parseFields(const QString &text, QStringList &fields, QString *error)
{
    static const QStringList order{"Author", "Title", "Source", "Keywords", "Abstract",
                                   "Page",   "Issue", "Year",   "Storage"};
    QStringList chosen;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        bool found = false;
        for (const QString &o : order)
            if (o.compare(name, Qt::CaseInsensitive) == 0) {
                chosen.append(o);
                found = true;
            }
        if (!found) {
            *error = QStringLiteral("unknown field \"%1\"").arg(name);
            return false;
        }
    }
    // Walking the fixed order sorts the choice and drops duplicates: "year,Title,title" gives
    // Title, Year. The caller's list is touched only after the names have all been recognised.
    fields.clear();
    for (const QString &o : order)
        if (chosen.contains(o))
            fields.append(o);
    return true;
}

// A total of 0 or less turns the bar off, which also keeps update() from dividing by zero.
Progress::Progress(qint64 total) : m_total(total), m_enabled(isatty(2) && total > 0) {}

Progress::~Progress()
{
    // Clears the terminal line, but only if a bar was drawn; m_shown is still -1 otherwise.
    if (m_enabled && m_shown >= 0)
        std::fputs("\r\033[K", stderr);
}

void Progress::update(qint64 done)
{
    if (!m_enabled)
        return;
    const int percent = int(done * 100 / m_total);
    // Redraws only when the whole percentage changes, so calling this for each record of a long
    // scan costs little.
    if (percent == m_shown)
        return;
    m_shown = percent;
    const int width = 40;
    // With 37 percent, 37 * 40 / 100 gives 14 marks, followed by 26 blanks. The string of marks
    // must be at least as long as the width.
    const int filled = percent * width / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", width - filled, "",
                 percent);
    // The bar ends without a newline, so it is flushed at once.
    std::fflush(stderr);
}

} // namespace cli
} // namespace zitavo
