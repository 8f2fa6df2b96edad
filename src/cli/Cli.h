#pragma once

#include "base/QuietPort.h"
#include "library/LiteratureRecord.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zitavo {

class RecordStore;

// Exit codes of the batch tool.
enum CliExit { CliOk = 0, CliFailed = 1, CliUsage = 2 };

// The arguments of one command: positional arguments and options. Options are declared by
// the command: flags take no value, the others take the next argument.
class CliArgs {
public:
    // False (with the message) on an unknown option or a missing value.
    bool parse(const QStringList &args, const QStringList &valueOptions, const QStringList &flags, QString *error);
    const QStringList &positional() const { return m_positional; }
    bool has(const QString &option) const { return m_values.contains(option) || m_flags.contains(option); }
    QString value(const QString &option) const { return m_values.value(option); }
    bool help() const { return m_help; }

private:
    QStringList m_positional;
    QHash<QString, QString> m_values;
    QStringList m_flags;
    bool m_help = false;
};

// One command of the batch tool. Commands register themselves with a static CliRegistrar in
// their own file (src/cli/Cli<Area>.cpp), so every capability adds its commands alone.
struct CliCommand {
    QString name;
    QString usage;   // e.g. "create LIB"
    QString summary; // one line
    std::function<int(const QStringList &args)> run;
};

class CliRegistry {
public:
    static void add(CliCommand command);
    static const std::vector<CliCommand> &all();
    static const CliCommand *find(const QString &name);
};

struct CliRegistrar {
    explicit CliRegistrar(CliCommand command) { CliRegistry::add(std::move(command)); }
};

// The user port of the batch tool: it never asks. Messages go to standard error with the
// desktop program's text; each question gets its box's default button (defaultAnswer()): Yes to
// a Yes/No question, saving and deleting a format included; No only where the box defaults to No
// (deleting a record, killing a library).
class BatchPort : public QuietPort {
public:
    Answer message(const QString &text, const QString &title, Buttons buttons) override;
};

namespace cli {

// Writes one line to standard error (UTF-8) and returns CliFailed.
int fail(const QString &message);
// Writes a usage error for the command and returns CliUsage.
int usageError(const QString &command, const QString &message);
void printOut(const QString &text);
void printErr(const QString &text);
// Appends the line "PNUM<tab>TEXT" to out, the text's line breaks written as the two
// characters backslash and n so that each record keeps one line; out goes to standard output
// whenever it holds a megabyte.
void appendNumberedLine(QByteArray &out, qint32 pnum, const QString &text);
// Writes out to standard output and empties it.
void writeOut(QByteArray &out);
// Parses the command's arguments; returns -1 to go on, otherwise the exit code (help or usage).
int parseArgs(const QString &command, const QStringList &args, const QStringList &valueOptions,
              const QStringList &flags, int minPositional, int maxPositional, CliArgs &out);
// Binds a library, its scans reading ahead on a second thread; on failure prints the desktop
// program's message and returns false.
bool openLibrary(RecordStore &store, const QString &path);
// The same, and with --where CRITERIA only the records that match are bound; false after a message.
bool openLibrary(RecordStore &store, const QString &path, const CliArgs &args);
// The journal-style output of bibliography or cite --style for the records of LIB (with --where).
int journalStyleOutput(const QString &command, const CliArgs &args);
// A record as a JSON line with the keys in the fixed order.
QByteArray recordJson(const LiteratureRecord &record);
// Parses a JSON line into a record (PNum ignored); false with the reason on bad input.
bool parseRecordJson(const QByteArray &line, LiteratureRecord &record, QString *error);
// "--fields Title,Keywords": the fields in the search window's order; false on an unknown name.
bool parseFields(const QString &text, QStringList &fields, QString *error);

// A progress bar on standard error, shown only when standard error is a terminal.
class Progress {
public:
    explicit Progress(qint64 total);
    ~Progress();
    void update(qint64 done);

private:
    qint64 m_total;
    int m_shown = -1;
    bool m_enabled;
};

} // namespace cli
} // namespace zitavo
