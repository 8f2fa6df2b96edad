/*
 * Plays a seeded random user on the real main window and compares the program with a model of the
 * library. Each turn of the main loop draws a weighted act, drives widgets with synthetic mouse
 * and key events, then compares the form with the model and stops at the first mismatch. Two paths
 * feed the model: acts note unsaved edits in a pending slot as they make them, and SQLite's update
 * hook moves those edits, or the expected result of a running import or replace, into the model
 * when a row is written. Questions and file dialogs go through a scripted port whose callbacks
 * draw from the same generator as the acts. At the end the window is closed and the database file
 * is compared with the model through a connection of its own.
 */
#include "MainWindowSetup.h"
#include "gui/analysis/DoubletPanel.h"
#include "gui/base/ClickLabel.h"
#include "base/QuietPort.h"
#include "base/ScriptedPort.h"
#include "gui/exchange/AsciiImportPanel.h"
#include "gui/exchange/FieldImportPanel.h"
#include "exchange/FileImport.h"
#include "gui/library/GotoDialog.h"
#include "gui/library/RecordFormView.h"
#include "gui/output/FormatEditorPanel.h"
#include "gui/output/NewFormatDialog.h"
#include "gui/output/PrintPanel.h"
#include "gui/output/TemplateTextBox.h"
#include "gui/registers/ListDropFilter.h"
#include "registers/RegisterDrag.h"
#include "gui/registers/RegisterListView.h"
#include "gui/registers/RegisterPanel.h"
#include "gui/search/SearchForm.h"
#include "search/TextReplacer.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>

using namespace zitavo;

namespace {

using Fields = std::array<QString, kFieldCount>;

// The session CI runs; ZITAVO_SESSION_SEED picks another.
constexpr quint32 kDefaultSeed = 20261213;

// What the reader makes of an import file on its own: the records it stores, then the one it
// leaves in the record form (when it has lines).
class CollectingSink : public RecordSink {
public:
    // Kept in the order of delivery, because rowChanged hands the entries out by index as the rows
    // are inserted.
    QList<Fields> records;
    void addRecord(const LiteratureRecord &record) override { records.append(record.fields); }
    void leaveInForm(const LiteratureRecord &record, bool hasLines) override
    {
        // Without lines nothing is appended, so takeRecordLeftInForm then finds no entry beyond
        // the stored ones.
        if (hasLines)
            records.append(record.fields);
    }
};

// A text for a failure message; control characters escaped.
QString shown(const QString &text)
{
    QString result;
    for (QChar c : text.left(80))
        result += c.unicode() < 0x20 || c.unicode() == 0x7f
                      ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                      : QString(c);
    return QLatin1Char('"') + result + QLatin1Char('"');
}

QString showFields(const Fields &f)
{
    QStringList parts;
    // Joins the fields as name="text" in index order; fieldNames() and the array must therefore
    // list the fields in the same order.
    for (int i = 0; i < kFieldCount; ++i)
        parts << fieldNames().at(i) + QLatin1Char('=') + shown(f[size_t(i)]);
    return parts.join(QLatin1Char(' '));
}

// Types text key by key; characters beyond ASCII arrive as key events that carry only their text.
void typeKeys(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // A line break has to arrive as a Return press. The only caller that passes one is the
        // appending branch of actEdit, and only for a multi-line box.
        if (c == u'\n')
            QTest::keyClick(w, Qt::Key_Return);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The box shows line ends as "\n"; the record keeps them as CR LF.
QString toRecordText(QString text)
{
    // CR LF is folded to LF first, so a text that already has CR LF does not end up with CR CR LF:
    // "a\r\nb" becomes "a\nb" and then "a\r\nb" again.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// What a box holds, line breaks as "\n" (non-breaking spaces stay what they are).
QString boxShows(const QPlainTextEdit *box)
{
    // toPlainText would turn non-breaking spaces into plain ones and hide a difference, so the raw
    // text is taken and its paragraph and line separators are mapped by hand.
    QString text = box->document()->toRawText();
    for (QChar &c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    return text;
}

// A record text as a box gives it back: a box knows no lone CR and no line separator.
QString throughBox(QString text)
{
    // Has to come before the loop, which would otherwise make two line breaks of one CR LF. For
    // example "a\rb\r\nc" becomes "a\nb\nc" and is returned as "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : text)
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
    return toRecordText(text);
}

} // namespace

// A long random session on the real main window: thousands of user acts (moves, edits, adds,
// duplicates, deletes, goto, searches, filters, replaces, list clicks and drops, register
// rebuilds, imports, exports, format edits, doublet checks), every question answered at random.
// A model of the records follows every write the library sees (an update hook on its
// connection tells which row changed; the model says what the row must now hold); after every
// act the form must show the model's record, and at the end the file is read back with SQLite.
// The seed comes from ZITAVO_SESSION_SEED (a fixed one without it), the number of acts from
// ZITAVO_SESSION_ACTS (1000 without it); ZITAVO_SESSION_TRACE prints every act and every row written.
class TstRandomSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // The single test function: the whole session passes or fails as one.
    void longSession();

public:
    // Public because the free function updateHook, which SQLite calls, has to reach it.
    void rowChanged(int op, const char *table, qint64 rowid);

private:
    // What the record form holds that the library does not: the user's edits of a record, or
    // a new record not yet stored.
    struct Pending {
        // Set by an edit that changes a field and cleared when a write takes the fields over, when
        // the save question is answered with No, or when checkState finds the form unchanged.
        // While it is false the other members are leftovers and are refilled before the next edit
        // is noted.
        bool dirty = false;
        // Tells which write stores the edits: an insert when true, an update of pnum when false.
        bool adding = false;
        // Stays 0 for a new record, whose number is known only when its row is inserted.
        qint32 pnum = 0;
        // The whole record, not just the edited fields, so that it can take the place of the
        // model's entry in one assignment.
        Fields fields;
    };
    // Names the running command that may write rows beyond the pending edits. rowChanged chooses
    // its expectation by it, so an update that is neither pending nor part of a Replace counts as
    // unasked.
    enum class Activity { None, Replace, Import };
    struct Act {
        const char *name;
        // A share of the sum of all weights in the table, not a percentage.
        int weight;
        void (TstRandomSession::*run)();
    };

    // Random helpers.
    int pick(int n) { return n <= 0 ? 0 : int(m_rng.bounded(n)); }
    // pick(100) gives 0 to 99, so chance(15) holds for the draws 0 to 14. Each call takes one
    // number from the generator, whatever the result.
    bool chance(int percent) { return pick(100) < percent; }
    QString randomText(int maxLength);
    QString randomWord();
    QString randomSearchText();

    // The user's hands: only what is shown and enabled can be clicked, typed into or chosen.
    static bool usable(const QWidget *w) { return w && w->isVisible() && w->isEnabled(); }
    void click(QWidget *w);
    bool trigger(const char *menu, const char *action);
    void typeInto(QWidget *w, const QString &text);
    // Null when no widget has that name; click() and usable() accept a null and treat it as not
    // clickable.
    QWidget *widget(const char *name) const { return m_window->findChild<QWidget *>(QString::fromLatin1(name)); }
    // Looked up anew on each call. The callers use the result without a null check, so the window
    // has to hold such a panel throughout the session.
    RegisterPanel *panel() const { return m_window->findChild<RegisterPanel *>(); }
    SearchForm *searchForm() const { return m_window->findChild<SearchForm *>(QStringLiteral("Search_Form")); }
    void pressEntry(DragList kind, int row, Qt::KeyboardModifiers modifiers);
    bool drop(QWidget *target, DragList source);

    Answer answer(const QString &text, Buttons buttons);
    QString chooseFile(const FileDialogRequest &request);
    void maybeClickStop();
    void installHook();
    void fail(const QString &what);
    void checkState();
    void checkEnd();
    Fields replaced(const Fields &fields) const;
    Fields modelFields(qint32 pnum) const;

    // The acts.
    void actMove();
    void actKeyMove();
    void actEdit();
    void actAdd();
    void actDuplicate();
    void actDelete();
    void actGoto();
    void actSearch();
    void actFilter();
    void actReplace();
    void actListClick();
    void actListKeys();
    void actListButton();
    void actDrop();
    void actRebuild();
    void actRegisterFile();
    void actImport();
    void actExport();
    void actFormat();
    void actDoublets();
    void actStatistics();
    void actClipboard();
    void actReopen();
    void actCompact();
    void actLayout();
    void actPrintPanel();
    void actPanelImport();
    void runImport(ImportFormat format, const ImportOptions &options, QWidget *button);
    void takeRecordLeftInForm();
    bool prepareSearchWindow(bool replaceMode);

    // Members are destroyed in reverse order, so the window would go before the program, the
    // program before the port, and the directory with the library file last. Keep this order when
    // adding members.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
    // The one source of randomness for acts, answers, file choices and the junk file. One more or
    // one fewer draw anywhere shifts everything that follows for the same seed.
    QRandomGenerator m_rng;
    quint32 m_seed = 0;
    int m_acts = 1000;
    bool m_trace = false; // ZITAVO_SESSION_TRACE: every act and every row written
    QString m_library;
    QStringList m_openFiles;
    QStringList m_saveFiles;
    // Keyed by format number, a bar and the path; holds what the reader made of a file so that it
    // is not read again for each import.
    QHash<QString, QList<Fields>> m_importCache;

    // The records as the file should hold them. The map is ordered, so stepping a drawn number of
    // places from the start, as actGoto does, reaches the same record in a replay.
    std::map<qint32, Fields> m_model;
    Pending m_pending;
    Activity m_activity = Activity::None;
    QList<Fields> m_importExpected;
    // The next entry of m_importExpected that an insert takes. After the import it points at the
    // record that should be left in the form.
    int m_importIndex = 0;
    ImportFormat m_importFormat = ImportFormat::Medline;
    // The search window's settings as they stood when a replace began. They outlive the command,
    // because actReplace still calls replaced() after it for a record left in the form.
    QString m_replaceFrom;
    QString m_replaceTo;
    bool m_replaceCase = false;
    QList<Field> m_replaceFields;
    // The one record the running delete may remove; 0 outside actDelete.
    qint32 m_deleting = 0;
    // Event passes since the current act began; only the first may draw a number.
    int m_eventPasses = 0;
    // While true, chooseFile answers with the library itself.
    bool m_openingLibrary = false;

    int m_actIndex = 0;
    QString m_actName;
    QString m_failure;
    // Acts, row writes and questions share this one table, kept apart by their wording, and are
    // printed at the end.
    QHash<QString, int> m_counts;
};

namespace {
// A message handler is a plain function without a context pointer, so the handler to pass on to
// has to live at file level.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns at every raise() of the search window; thousands of them hide
// the messages that matter.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Both the type and the text must match; another warning, or the same text at another level,
    // still goes to the previous handler.
    if (type == QtWarningMsg && message.contains(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

// Gets back the object that installHook registered. SQLite calls this in the middle of a write and
// does not allow a hook to modify its connection, so rowChanged must not store or delete anything
// itself.
void updateHook(void *self, int op, const char *, const char *table, sqlite3_int64 rowid)
{
    static_cast<TstRandomSession *>(self)->rowChanged(op, table, rowid);
}
} // namespace

void TstRandomSession::initTestCase()
{
    bool ok = false;
    m_seed = qEnvironmentVariable("ZITAVO_SESSION_SEED").toUInt(&ok);
    // A variable that is unset or not a number selects the default; a seed of 0 is a valid choice.
    if (!ok)
        m_seed = kDefaultSeed;
    const int acts = qEnvironmentVariable("ZITAVO_SESSION_ACTS").toInt(&ok);
    // A count that is zero, negative or unreadable leaves the member's initial value in force.
    if (ok && acts > 0)
        m_acts = acts;
    // Must come before the first draw; the junk file below already uses the generator.
    m_rng.seed(m_seed);
    // Only the presence of the variable counts, so setting it to 0 also turns the trace on.
    m_trace = qEnvironmentVariableIsSet("ZITAVO_SESSION_TRACE");
    previousHandler = qInstallMessageHandler(quietHandler);
    // Printed before the first act, so that the seed is known even when the run ends abruptly.
    qInfo("random session: seed %u, %d acts (ZITAVO_SESSION_SEED, ZITAVO_SESSION_ACTS)", m_seed, m_acts);

    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Relative paths used during the session now resolve inside the temporary directory.
    QDir::setCurrent(m_dir->path());
    // Set before showMainWindow creates the program, so that it is in the environment from the
    // program's start.
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(m_dir->filePath(QStringLiteral("format.for"))));
    // The save paths under out/ need this folder to exist; the folder no/such/folder is left
    // missing on purpose.
    QDir(m_dir->path()).mkdir(QStringLiteral("out"));
    m_library = m_dir->filePath(QStringLiteral("session.mdb"));

    // What the file dialogs may be answered with: files of every import format, files that are
    // none, missing files and folders; save dialogs get fresh and existing paths and bad ones.
    const QString data = QStringLiteral(ZITAVO_TEST_DATA);
    // Files are drawn by their position in the list, so adding, removing or moving an entry
    // changes what a given seed replays.
    for (const char *file : {"medline/bad-sources.txt",    "medline/no-title.txt",       "medline/cr-only.txt",
                             "medline/empty.txt",          "ba/two-references.txt",      "ba/utf8.txt",
                             "medlars/two-references.txt", "medlars/worked-example.txt", "www/worked-example.htm",
                             "www/blocks-twice.htm",       "pubmed/two-records.nbib",    "ris/three-references.ris",
                             "bibtex/entries.bib",         "registers/mixed.key",        "registers/mixed.src",
                             "ascii/nine-fields.txt",      "ascii/worked-example.txt",   "fields/ba-mode.txt",
                             "fields/extra-mode.txt",      "export/greek.ris",           "format/utf8.for"})
        m_openFiles << data + QLatin1Char('/') + QString::fromLatin1(file);
    QFile junk(m_dir->filePath(QStringLiteral("junk.bin")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // These 4096 draws come first in the stream, so the seed also fixes the junk file's bytes.
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(m_rng.bounded(256)));
    junk.write(bytes);
    junk.close();
    QFile empty(m_dir->filePath(QStringLiteral("empty.txt")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The last two entries are a folder and the open library itself, so an import may be pointed
    // at either.
    m_openFiles << junk.fileName() << empty.fileName() << m_dir->filePath(QStringLiteral("missing.txt"))
                << m_dir->path() << m_library;
    for (const char *name : {"out/a.txt", "out/b.txt", "out/c.ris", "out/d.bib", "out/list.key", "out/list.src"})
        m_saveFiles << m_dir->filePath(QString::fromLatin1(name));
    // Neither can be written as a file: one lies in a folder that does not exist, the other is
    // itself a folder.
    m_saveFiles << m_dir->filePath(QStringLiteral("no/such/folder/x.txt")) << m_dir->filePath(QStringLiteral("out"));

    // The callbacks run inside the act that raised the question or dialog. They change m_pending
    // and the import expectation before the program goes on, and thus before the writes that
    // follow.
    m_port = std::make_unique<ScriptedPort>();
    m_port->setMessageAnswerer(
        [this](const QString &text, const QString &, Buttons buttons) { return answer(text, buttons); });
    m_port->setFileChooser([this](const FileDialogRequest &request) { return chooseFile(request); });
    m_port->setOnProcessEvents([this] { maybeClickStop(); });
    QVERIFY(showMainWindow(*m_port, m_program, m_window));

    // The path is queued for the create command on the next line. m_openingLibrary is not set at
    // this point, so chooseFile on its own would answer at random.
    m_port->queueFile(m_library);
    m_window->action(QStringLiteral("MnuCreate"))->trigger();
    RecordStore &store = m_program->store();
    QVERIFY(store.isBound());
    // Records the new library may already hold were stored before the hook was there to report
    // them, so they are read into the model here.
    for (qint32 pnum : store.recordNumbers()) {
        LiteratureRecord r;
        QVERIFY(store.readRecord(pnum, r));
        m_model[pnum] = r.fields;
    }
    // Installed after the model is filled, so the first write it reports is one the model has not
    // yet taken in.
    installHook();
}

void TstRandomSession::cleanupTestCase()
{
    takeDown(m_window, m_program, m_port, m_dir);
    // Restored after the take-down, so that messages from the closing windows are still filtered.
    qInstallMessageHandler(previousHandler);
}

// May be called as often as needed: a connection has one update hook, and setting it again only
// replaces it with the same one. Without an open library nothing happens.
void TstRandomSession::installHook()
{
    // Set again after every act: a library closed and opened again has a new connection, which
    // may even sit at the old one's address.
    if (sqlite3 *db = m_program->store().database().handle())
        sqlite3_update_hook(db, updateHook, this);
}

// Notes a failure without stopping. QVERIFY only returns from the function it stands in, which
// would not help inside the hook or a helper, so longSession tests m_failure after each act. Only
// the first failure is kept, since later ones may just follow from it.
void TstRandomSession::fail(const QString &what)
{
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("act %1 (%2), seed %3: %4").arg(m_actIndex).arg(m_actName).arg(m_seed).arg(what);
}

// Returns empty fields for an unknown number. m_model[pnum] would add a record instead and upset
// the count that checkState compares.
Fields TstRandomSession::modelFields(qint32 pnum) const
{
    const auto it = m_model.find(pnum);
    return it == m_model.end() ? Fields() : it->second;
}

// Predicts what a replace makes of a record by applying the program's own TextReplacer to the
// selected fields. What the session tests is which records and fields get the replacement and
// whether they are stored, not the text rule itself.
Fields TstRandomSession::replaced(const Fields &fields) const
{
    Fields result = fields;
    for (Field f : m_replaceFields) {
        const TextReplacement r = TextReplacer::replace(result[size_t(f)], m_replaceFrom, m_replaceTo, m_replaceCase);
        // Without a hit the field keeps its text exactly as it was.
        if (r.count > 0)
            result[size_t(f)] = r.text;
    }
    return result;
}

// Every row the library writes: the model learns what it must now hold.
void TstRandomSession::rowChanged(int op, const char *table, qint64 rowid)
{
    // The model knows only records; writes to other tables are of no concern to it.
    if (qstrcmp(table, "Literature") != 0)
        return;
    // The hook names a row by its rowid, and the model takes that value to be the record number.
    // This holds as long as the number is the table's integer key.
    const qint32 pnum = qint32(rowid);
    ++m_counts[op == SQLITE_DELETE   ? QStringLiteral("rows deleted")
               : op == SQLITE_INSERT ? QStringLiteral("rows inserted")
                                     : QStringLiteral("rows updated")];
    // The form is read while the write is going on, which allows its text to be compared with the
    // pending edits or the model below.
    const RecordForm &form = m_program->store().form();
    if (m_trace)
        qInfo("  row %lld %s", rowid, op == SQLITE_DELETE ? "deleted" : op == SQLITE_INSERT ? "inserted" : "updated");
    switch (op) {
    // A row may go only while actDelete runs, and only if it was the current record when that act
    // began. At other times m_deleting is 0, so a row that disappears during a search or a list
    // key is a failure.
    case SQLITE_DELETE:
        if (!m_model.count(pnum))
            fail(QStringLiteral("record %1 deleted, but it was not there").arg(pnum));
        else if (pnum != m_deleting)
            fail(QStringLiteral("record %1 deleted while %2 was to go").arg(pnum).arg(m_deleting));
        m_model.erase(pnum);
        break;
    case SQLITE_INSERT:
        if (m_model.count(pnum))
            fail(QStringLiteral("record %1 inserted twice").arg(pnum));
        // The form's own new record is tested before the import. If it is stored while an import
        // runs, its row belongs to the user's edits and must not use up an entry of
        // m_importExpected.
        if (m_pending.dirty && m_pending.adding) {
            // The new record of the form, stored by the save rules.
            if (form.record().fields != m_pending.fields)
                fail(QStringLiteral("new record %1 stored as %2, expected %3")
                         .arg(pnum)
                         .arg(showFields(form.record().fields), showFields(m_pending.fields)));
            m_model[pnum] = m_pending.fields;
            // The edits are now the model's. Left dirty, they would be taken for the next inserted
            // row as well.
            m_pending.dirty = false;
        } else if (m_activity == Activity::Import) {
            if (m_importIndex >= m_importExpected.size()) {
                fail(QStringLiteral("import stored more records than the file holds"));
                // The row still enters the model, so that the number of records keeps in step.
                m_model[pnum] = Fields();
            } else {
                // The index moves on with each stored row, which is what lets takeRecordLeftInForm
                // find the entry after the last one.
                m_model[pnum] = m_importExpected.at(m_importIndex++);
            }
        } else {
            // Add and duplicate store a new empty record.
            m_model[pnum] = Fields();
        }
        break;
    case SQLITE_UPDATE:
        if (!m_model.count(pnum))
            fail(QStringLiteral("record %1 updated, but it is not there").arg(pnum));
        // Tested before the replace for the same reason as with inserts. If the user's text "rat
        // liver" is saved during a replace of "rat" by "p53", the first update is "rat liver" from
        // the pending edits and a second one is "p53 liver", worked out from the model.
        if (m_pending.dirty && !m_pending.adding && m_pending.pnum == pnum) {
            m_model[pnum] = m_pending.fields;
            m_pending.dirty = false;
        } else if (m_activity == Activity::Replace) {
            m_model[pnum] = replaced(m_model[pnum]);
        } else {
            fail(QStringLiteral("record %1 updated unasked (pending %2 dirty %3)")
                     .arg(pnum)
                     .arg(m_pending.pnum)
                     .arg(m_pending.dirty));
            // Skips the comparison below, which has meaning only for a write that was expected.
            break;
        }
        // What is written is what the form holds.
        if (form.record().fields != m_model[pnum])
            fail(QStringLiteral("record %1 saved as %2, expected %3")
                     .arg(pnum)
                     .arg(showFields(form.record().fields), showFields(m_model[pnum])));
        break;
    }
}

// Called by the port in the middle of an act. A question with a choice costs one draw, a plain Ok
// none, so a question added to or removed from the program changes how a seed goes on.
Answer TstRandomSession::answer(const QString &text, Buttons buttons)
{
    Answer a = Answer::Ok;
    switch (buttons) {
    case Buttons::Ok:
        a = Answer::Ok;
        break;
    case Buttons::OkCancel:
        a = chance(70) ? Answer::Ok : Answer::Cancel;
        break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        a = chance(65) ? Answer::Yes : Answer::No;
        break;
    case Buttons::YesNoCancel: {
        const int r = pick(100);
        // Draws 0 to 59 mean Yes, 60 to 84 No and 85 to 99 Cancel.
        a = r < 60 ? Answer::Yes : r < 85 ? Answer::No : Answer::Cancel;
        break;
    }
    }
    // Cut to 24 characters, so that questions that differ only further on, for instance in a
    // number, share one counter.
    ++m_counts[QStringLiteral("asked: ") + text.left(24)];
    // Matches the program's question word for word. With another wording a No would leave the
    // dropped edits pending for the rest of the act, and a later write could be mistaken for them.
    // After Yes nothing is done here, because the write itself settles m_pending in rowChanged.
    if (text == QLatin1String("Save changes ?") && a == Answer::No)
        m_pending.dirty = false; // the edits are dropped; Cancel keeps them in the form
    return a;
}

QString TstRandomSession::chooseFile(const FileDialogRequest &request)
{
    // Tested before the first draw: reopening is neither cancelled nor given another file.
    if (m_openingLibrary)
        return m_library; // the user opens the library again
    // An empty path stands for a cancelled dialog. It returns before the import expectation is
    // filled, so after actImport has cleared the list no stored record is expected.
    if (chance(15))
        return QString();
    QString path;
    if (request.mode == FileDialogRequest::Mode::Save) {
        // One save in ten gets a numbered name, which may come up again later; the others use the
        // fixed list, whose files exist once something has been saved to them.
        path = chance(10) ? m_dir->filePath(QStringLiteral("out/%1.txt").arg(pick(1000)))
                          : m_saveFiles.at(pick(int(m_saveFiles.size())));
    } else {
        path = m_openFiles.at(pick(int(m_openFiles.size())));
    }
    if (m_activity == Activity::Import) {
        // The records the reader makes of this file, in the order they are stored. Only the files
        // of the test data stay as they are; the library and the exports change as the session runs.
        const QString key = QString::number(int(m_importFormat)) + QLatin1Char('|') + path;
        if (!m_importCache.contains(key) || !path.startsWith(QStringLiteral(ZITAVO_TEST_DATA))) {
            // The trial read uses its own sink and a QuietPort instead of m_port, so it stores
            // nothing in the library, does not reach answer() and takes no draws from the session.
            CollectingSink sink;
            QuietPort quiet;
            FileImport::run(m_importFormat, path, ImportOptions(), sink, quiet, quiet);
            m_importCache.insert(key, sink.records);
        }
        m_importExpected = m_importCache.value(key);
        if (m_trace)
            qInfo("  import %d %s: %d records", int(m_importFormat), qPrintable(path), int(m_importExpected.size()));
        // Each newly chosen file starts again at its first record.
        m_importIndex = 0;
    }
    return path;
}

// Now and then the user clicks the Stop panel while a loop runs. Loops process events by the
// clock: only the first pass of each act decides, so that a seed replays the same session.
void TstRandomSession::maybeClickStop()
{
    // Counts on with each pass, and longSession sets it back to 0 before the next act. Later
    // passes return before they can draw.
    if (m_eventPasses++ > 0)
        return;
    QWidget *stop = widget("SSPanel3");
    // usable() comes first, so a number is drawn only while the panel can be clicked.
    if (usable(stop) && chance(5))
        QTest::mouseClick(stop, Qt::LeftButton);
}

QString TstRandomSession::randomWord()
{
    // Both record texts and search texts are built from these words, which gives searches, filters
    // and replaces something to find. "cell" and "Cell" tell the two case settings apart, and
    // "and", "or" and "not" also occur as plain text.
    static const QStringList words{"cell", "Cell",   "apoptosis", "p53",  "rat", "RNA", "liver", "and",    "or",
                                   "not",  "Nature", "1990",      "PNum", "x",   "ab",  "ä",     "Straße", "中文"};
    return words.at(pick(int(words.size())));
}

QString TstRandomSession::randomText(int maxLength)
{
    // Each character here is a single UTF-16 unit. One that needs two would be split by at() and
    // by the cut at the end.
    static const QString alphabet = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 .,;:-'\"()[]*?#&!%_/\\ äöüÄÖÜßéè中文€");
    QString text;
    // The length runs from 0 to maxLength, both included, so callers have to cope with an empty
    // text.
    const int length = pick(maxLength + 1);
    while (text.size() < length) {
        // A word may run past the wanted length and is cut at the end: with length 5, "ab "
        // followed by "apoptosis " returns "ab ap".
        if (chance(20))
            text += randomWord() + QLatin1Char(' ');
        else
            text += alphabet.at(pick(int(alphabet.size())));
    }
    return text.left(length);
}

QString TstRandomSession::randomSearchText()
{
    // SQL fragments, unpaired brackets, wildcards, operators with nothing beside them and the
    // empty text. The session expects the program to get through them and the records to stay as
    // the model has them.
    static const QStringList hostile{
        "'; DROP TABLE Literature; --", "] or 1=1 or [", "*",    "?",     "#", "[",  "]", "[a-", "cell and not rat",
        "cell or rat and p53",          " and ",         " or ", " not ", "",  "\"", "%", "_",   "PNum = 1"};
    // One draw decides the kind: 0 to 24 takes an entry of the list above, 25 to 59 a word, 60 and
    // 61 a run of 1 to 2000 opening brackets, and the rest a random text of up to 16 characters.
    const int r = pick(100);
    if (r < 25)
        return hostile.at(pick(int(hostile.size())));
    if (r < 60)
        return randomWord();
    if (r < 62)
        return QString(pick(2000) + 1, QLatin1Char('['));
    return randomText(16);
}

// A widget that is missing, hidden or disabled is passed over in silence. An act may therefore do
// nothing at all, and the state is checked all the same.
void TstRandomSession::click(QWidget *w)
{
    if (usable(w))
        QTest::mouseClick(w, Qt::LeftButton);
}

// Returns false when the action or its menu is missing or disabled, or when the window is
// disabled. A null menu skips the menu test. True means only that the action was triggered; a
// question inside the command may still have cancelled it.
bool TstRandomSession::trigger(const char *menu, const char *action)
{
    QAction *a = m_window->action(QString::fromLatin1(action));
    if (!a || !a->isEnabled() || !m_window->isEnabled())
        return false;
    if (menu) {
        QMenu *m = m_window->menu(QString::fromLatin1(menu));
        if (!m || !m->menuAction()->isEnabled())
            return false;
    }
    a->trigger();
    return true;
}

// Types at the cursor without removing what is there, so the callers select or delete the old text
// first.
void TstRandomSession::typeInto(QWidget *w, const QString &text)
{
    if (!usable(w))
        return;
    w->setFocus();
    typeKeys(w, text);
}

void TstRandomSession::pressEntry(DragList kind, int row, Qt::KeyboardModifiers modifiers)
{
    RegisterListView *view = panel()->list(kind);
    // A row beyond the end is skipped, since an earlier press may have shortened the list.
    if (!usable(view) || row >= view->model()->rowCount())
        return;
    // The row has to be in view before its rectangle gives a point that can be clicked.
    view->scrollTo(view->model()->index(row, 0));
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    // An item view receives its mouse events on the viewport. Press and release at the same point
    // make a click and not the start of a drag.
    QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, at);
}

// The enter and drop events of a list dragged onto a target; no drag is started.
bool TstRandomSession::drop(QWidget *target, DragList source)
{
    return usable(target) && dropList(target, source);
}

void TstRandomSession::actMove()
{
    static const char *const buttons[] = {"Data1_first", "Data1_previous", "Data1_next", "Data1_last"};
    click(widget(buttons[pick(4)]));
}

// Moves with the keyboard from inside a field box. Edits waiting in the form are then settled by
// answer() or rowChanged if the program asks about them or stores them.
void TstRandomSession::actKeyMove()
{
    QWidget *box = m_window->recordForm()->box(Field(pick(kFieldCount)));
    if (!usable(box))
        return;
    box->setFocus();
    QTest::keyClick(box, chance(50) ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
}

// Makes one edit and predicts it twice: the local text follows what the box should show, and
// m_pending.fields holds what the record should then contain. The two differ for multi-line boxes,
// whose line breaks the record keeps as CR LF.
void TstRandomSession::actEdit()
{
    RecordStore &store = m_program->store();
    const Field field = Field(pick(kFieldCount));
    QWidget *box = m_window->recordForm()->box(field);
    auto *lines = qobject_cast<QPlainTextEdit *>(box);
    auto *line = qobject_cast<QLineEdit *>(box);
    // Without a current or a new record there is nothing an edit could belong to.
    if (!usable(box) || (!store.hasCurrent() && !store.isAdding()))
        return;
    // The first edit copies the whole record from the form as its starting point; further edits
    // build on that copy until it is stored or dropped.
    if (!m_pending.dirty) {
        m_pending.adding = store.isAdding();
        m_pending.pnum = store.isAdding() ? 0 : store.currentPNum();
        m_pending.fields = store.form().record().fields;
    }
    const auto boxText = [&] { return lines ? boxShows(lines) : line->text(); };
    // The predictions below append to the text or cut from its end, so the cursor has to stand
    // there first.
    const auto toEnd = [&] {
        if (lines)
            lines->moveCursor(QTextCursor::End);
        else
            line->end(false);
    };
    // This local hides the free function of the same name, which is why the failure message below
    // calls ::shown.
    QString shown = boxText();
    box->setFocus();
    const int how = pick(3);
    if (how == 0) {
        // Replace the whole text.
        const QString text = randomText(30);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // With nothing to type no key would overwrite the selection, so it is deleted instead.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            typeKeys(box, text);
        shown = text;
    } else if (how == 1) {
        // A leading line break is tried only in multi-line boxes, because Return in a line edit
        // adds no text.
        const QString text = lines && chance(10) ? QStringLiteral("\n") + randomText(10) : randomText(20);
        toEnd();
        typeKeys(box, text);
        shown += text;
    } else {
        const int n = pick(4) + 1;
        toEnd();
        for (int i = 0; i < n; ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
        // Presses beyond the start of the text have no effect: 4 presses on 2 characters leave an
        // empty text.
        shown.chop(std::min<qsizetype>(n, shown.size()));
    }
    // Compares the box with the typed keys first, so a fault in typing is told apart from a record
    // that took over the wrong text.
    if (boxText() != shown)
        fail(QStringLiteral("the %1 box shows %2, typed %3").arg(fieldName(field), ::shown(boxText()), ::shown(shown)));
    const QString text = lines ? toRecordText(shown) : shown;
    // An edit that ends in the same text, such as Backspace in an empty box, leaves the dirty mark
    // as it was.
    if (m_pending.fields[size_t(field)] != text) {
        m_pending.fields[size_t(field)] = text;
        m_pending.dirty = true;
    }
}

// Notes nothing in m_pending. If the new record is edited later, actEdit sees isAdding() and
// starts from the form's fields; if it is stored empty, the last insert case of rowChanged covers
// it.
void TstRandomSession::actAdd()
{
    if (chance(50))
        click(m_window->toolButton(QStringLiteral("cmdAdd")));
    else
        trigger("MnuAnalyse", "MnuAddrecord");
}

void TstRandomSession::actDuplicate()
{
    RecordStore &store = m_program->store();
    // Read before the command runs, so that the expectation comes from the source record and not
    // from the copy under test.
    const Fields copy = store.form().record().fields;
    if (!trigger("MnuAnalyse", "MnuDuplicateRecord") || !store.isBound())
        return;
    // The copy is a new record, stored by the save rules when it is left.
    if (store.isAdding() && store.form().isChanged())
        m_pending = Pending{true, true, 0, copy};
}

void TstRandomSession::actDelete()
{
    RecordStore &store = m_program->store();
    // Has to be set before the click, because the hook reports the deletion from inside it. While
    // a new record is open the value is 0: giving that one up must not remove a row.
    m_deleting = store.hasCurrent() && !store.isAdding() ? store.currentPNum() : 0;
    if (chance(50))
        click(m_window->toolButton(QStringLiteral("cmdDelete")));
    else
        trigger("MnuAnalyse", "MnuDeleteRecord");
    // From here on a deleted row is a failure again.
    m_deleting = 0;
}

void TstRandomSession::actGoto()
{
    click(widget("Record_Panel"));
    GotoDialog *dialog = m_window->gotoDialog();
    if (!usable(dialog))
        return;
    QString text;
    const int r = pick(10);
    // Six draws in ten take an existing number, the next two a number from -10 to 99989 that
    // mostly does not exist, and the rest a search text. With an empty model the first range falls
    // through to the second.
    if (r < 6 && !m_model.empty()) {
        auto it = m_model.begin();
        std::advance(it, pick(int(m_model.size())));
        text = QString::number(it->first);
    } else if (r < 8) {
        text = QString::number(pick(100000) - 10);
    } else {
        text = randomSearchText();
    }
    QLineEdit *box = dialog->numberBox();
    box->selectAll();
    // Cut because a search text can be 2000 characters long and is typed key by key. An empty text
    // types nothing, which leaves the selected old content in place for Return.
    typeInto(box, text.left(40));
    QTest::keyClick(box, Qt::Key_Return);
    // An entry that was not accepted may leave the dialog open; it is put away so that the next
    // act starts without it.
    if (dialog->isVisible())
        dialog->hide();
}

// Brings the search window up in the wanted mode and then varies fields, options and search text.
// Returns false when the window could not be shown, and the callers then give the act up.
bool TstRandomSession::prepareSearchWindow(bool replaceMode)
{
    SearchForm *form = searchForm();
    if (!form->isVisible()) {
        // Replace mode goes through the menu. Search mode draws between the menu and the tool
        // button, where false means carry on to the button below. A menu command that cannot be
        // triggered ends the attempt.
        if (replaceMode ? !trigger("MnuAnalyse", "MnuReplace")
                        : (chance(50) ? !trigger("MnuAnalyse", "MnuSearch") : false))
            return false;
        if (!replaceMode && !form->isVisible())
            click(m_window->toolButton(QStringLiteral("search_button")));
    }
    if (!form->isVisible())
        return false;
    // A window left open by an earlier act may be in the other mode; Command1 and Command2 switch
    // it over.
    const bool inReplace = form->replaceBox()->isVisible();
    if (replaceMode && !inReplace)
        click(form->findChild<QPushButton *>(QStringLiteral("Command1")));
    if (!replaceMode && inReplace)
        click(form->findChild<QPushButton *>(QStringLiteral("Command2")));
    // Fields: each item clicked with Ctrl now and then.
    QListWidget *fields = form->fieldList();
    for (int i = 0; i < fields->count(); ++i)
        if (chance(20))
            QTest::mouseClick(fields->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              fields->visualItemRect(fields->item(i)).center());
    if (chance(10))
        click(form->findChild<QCheckBox *>(QStringLiteral("SSCheck1")));
    QLineEdit *edit = form->searchBox()->lineEdit();
    // Three times in ten the earlier search text stays, so a search, filter or replace can be
    // repeated with it.
    if (chance(70)) {
        const QString text = randomSearchText();
        edit->selectAll();
        // Only the run of brackets gets this long. It is inserted in one step over the selection
        // instead of as up to 2000 key presses.
        if (text.size() > 60) {
            edit->setFocus();
            edit->insert(text); // pasted
        } else {
            QTest::keyClick(edit, Qt::Key_Delete);
            typeInto(edit, text);
        }
    }
    return true;
}

// Sets no expectation. Whatever record the search ends on, checkState compares it with the model,
// and edits stored on the way pass through the hook.
void TstRandomSession::actSearch()
{
    if (!prepareSearchWindow(false))
        return;
    SearchForm *form = searchForm();
    if (chance(50))
        click(form->findChild<QPushButton *>(QStringLiteral("Go_Button")));
    else if (usable(form->searchBox()))
        QTest::keyClick(form->searchBox()->lineEdit(), Qt::Key_Return);
    if (chance(20))
        click(form->findChild<QPushButton *>(QStringLiteral("Cancel_Button")));
}

void TstRandomSession::actFilter()
{
    SearchForm *form = searchForm();
    // With the window already open, half of the calls press the button with the settings of an
    // earlier act. Afterwards the set may be smaller than the library, which is why checkState
    // compares the counts only without a filter.
    if (!form->isVisible() || chance(50))
        if (!prepareSearchWindow(false))
            return;
    click(form->findChild<QPushButton *>(QStringLiteral("Filter_Button")));
}

void TstRandomSession::actReplace()
{
    if (!prepareSearchWindow(true))
        return;
    SearchForm *form = searchForm();
    if (chance(20))
        click(form->findChild<QCheckBox *>(QStringLiteral("Check3D3")));
    QLineEdit *with = form->replaceBox()->lineEdit();
    // Three times in ten the replacement text of an earlier replace stays in the box.
    if (chance(70)) {
        with->selectAll();
        QTest::keyClick(with, Qt::Key_Delete);
        typeInto(with, randomText(12));
    }
    // What a record becomes when the replace writes it.
    SearchWindowState &state = m_program->search().window();
    // Copied before the click, because the hook calls replaced() while the command is still
    // running.
    m_replaceFrom = state.searchText();
    m_replaceTo = state.replaceText();
    m_replaceCase = state.caseSensitive();
    m_replaceFields.clear();
    for (const QString &item : state.selectedFields()) {
        Field f;
        // A selected item that is not a field name is left out, so this list may be shorter than
        // the selection.
        if (fieldFromName(item, f))
            m_replaceFields.append(f);
    }
    // In force only around the click. Updates within it may be replacements; before and after it
    // they have to come from pending edits.
    m_activity = Activity::Replace;
    const int how = pick(3);
    if (m_trace)
        qInfo() << "  replace" << m_replaceFrom << "by" << m_replaceTo << "case" << m_replaceCase << "how" << how
                << state.selectedFields() << with->text() << form->replaceBox()->count() << "criteria"
                << m_program->search().searchCriteria();
    if (how == 0)
        click(form->findChild<QPushButton *>(QStringLiteral("Replace_Button")));
    else if (how == 1)
        click(form->findChild<QPushButton *>(QStringLiteral("Replace_All")));
    else if (usable(with))
        QTest::keyClick(with, Qt::Key_Return);
    m_activity = Activity::None;
    // A replace that stopped early leaves its last record edited in the form.
    RecordStore &store = m_program->store();
    // A changed form with nothing pending means that the replace, and not the user, made the edit.
    // Its row has not been written, so the model still has the old text and replaced() gives what
    // the form should hold.
    if (store.form().isChanged() && !m_pending.dirty && store.hasCurrent())
        m_pending = Pending{true, false, store.currentPNum(), replaced(modelFields(store.currentPNum()))};
    if (chance(30))
        click(form->findChild<QPushButton *>(QStringLiteral("Command2")));
}

void TstRandomSession::actListClick()
{
    // Tab and list are drawn separately; when the chosen list is not shown, usable() ends the act.
    const int tab = pick(5);
    click(panel()->tab(tab));
    static const DragList lists[] = {DragList::KeyRegister, DragList::SourceRegister, DragList::HitRegister,
                                     DragList::FoundRegister};
    const DragList kind = lists[pick(4)];
    RegisterListView *view = panel()->list(kind);
    if (!usable(view) || view->model()->rowCount() == 0)
        return;
    const int n = pick(3) + 1;
    // The row count is read again for each press. Should the list have become empty, pick gives 0
    // and pressEntry turns that row down.
    for (int i = 0; i < n; ++i)
        pressEntry(kind, pick(view->model()->rowCount()), chance(30) ? Qt::ControlModifier : Qt::NoModifier);
}

void TstRandomSession::actListKeys()
{
    static const DragList lists[] = {DragList::KeyRegister, DragList::SourceRegister, DragList::HitRegister,
                                     DragList::FoundRegister};
    RegisterListView *view = panel()->list(lists[pick(4)]);
    if (!usable(view))
        return;
    // Delete is meant for the list entry alone: m_deleting is 0 here, so a library row that
    // disappeared with it would be reported by the hook.
    static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Delete, Qt::Key_Home, Qt::Key_End, Qt::Key_Insert};
    const Qt::Key key = keys[pick(6)];
    view->setFocus();
    QTest::keyClick(view, key, key == Qt::Key_Insert ? Qt::ControlModifier : Qt::NoModifier);
}

void TstRandomSession::actListButton()
{
    static const char *const buttons[] = {"hit_button", "out_button", "clear_register_button", "clipboard_button"};
    if (chance(30))
        click(panel()->tab(pick(5)));
    click(panel()->button(QString::fromLatin1(buttons[pick(4)])));
}

void TstRandomSession::actDrop()
{
    static const DragList lists[] = {DragList::KeyRegister, DragList::SourceRegister, DragList::HitRegister,
                                     DragList::FoundRegister};
    const DragList source = lists[pick(4)];
    // Hits and found records are dropped without a press, so the drag text may then still come
    // from an earlier choice.
    if (source == DragList::KeyRegister || source == DragList::SourceRegister) {
        // Entries are chosen first: that sets the drag text.
        RegisterListView *view = panel()->list(source);
        click(panel()->tab(source == DragList::KeyRegister ? Registers::KeysTab : Registers::SourceTab));
        if (usable(view) && view->model()->rowCount() > 0)
            pressEntry(source, pick(view->model()->rowCount()), chance(30) ? Qt::ControlModifier : Qt::NoModifier);
    }
    RecordStore &store = m_program->store();
    QWidget *target = nullptr;
    Field field = Field::Keywords;
    bool onField = false;
    // Draws 0 and 1 both lead to a record box, 7 and 8 both to one of the search boxes, which
    // makes these two kinds twice as likely as the other targets.
    switch (pick(9)) {
    case 0:
    case 1:
        field = chance(50) ? Field::Keywords : Field::Source;
        target = m_window->recordForm()->box(field);
        onField = true;
        break;
    case 2:
        target = panel()->tab(pick(5));
        break;
    case 3:
        target = panel()->button(chance(50) ? QStringLiteral("hit_button") : QStringLiteral("out_button"));
        break;
    case 4:
        target = panel()->outText();
        break;
    case 5:
        target = m_window->toolButton(QStringLiteral("clipboard_button0"));
        break;
    case 6:
        target = panel()->button(QStringLiteral("clipboard_button"));
        break;
    default:
        target = chance(50) ? searchForm()->searchBox()->lineEdit() : searchForm()->replaceBox()->lineEdit();
        break;
    }
    // Drops elsewhere must leave the record alone. Nothing is predicted for them, so a changed
    // form shows up in checkState as an edit nobody made.
    if (!onField) {
        drop(target, source);
        return;
    }
    // Record, dirty mark and drag text are all taken before the drop, since the expected text is
    // worked out from them and the drop itself may change the first two.
    const Fields before = store.form().record().fields;
    const bool wasDirty = m_pending.dirty;
    const QString dragText = m_program->resultLists().drag().dragText();
    if (!drop(target, source))
        return;
    const Fields after = store.form().record().fields;
    // A drop that was ignored, or that brought in the text already there, leaves nothing to note.
    if (after == before)
        return;
    const QString old = before[size_t(field)];
    // Keywords are merged with the old text by the program's own rule, while a source is replaced
    // outright by the drag text.
    const QString expected = field == Field::Keywords ? RegisterDrag::keywordsAfterDrop(old, dragText) : dragText;
    if (after[size_t(field)] != expected)
        fail(QStringLiteral("drop on %1 gave \"%2\", expected \"%3\"")
                 .arg(fieldName(field), after[size_t(field)], expected));
    // On an unedited form the drop opens a new set of pending edits from the record as it was
    // before; otherwise it adds to the set that is already there.
    if (!wasDirty)
        m_pending = Pending{true, store.isAdding(), store.isAdding() ? 0 : store.currentPNum(), before};
    m_pending.fields[size_t(field)] = expected;
    m_pending.dirty = true;
}

// Notes no expectation, since a rebuild must not change records: an update coming from it would be
// reported as unasked.
void TstRandomSession::actRebuild()
{
    click(panel()->tab(chance(50) ? Registers::KeysTab : Registers::SourceTab));
    click(panel()->button(QStringLiteral("refresh_register_button")));
}

void TstRandomSession::actRegisterFile()
{
    // No import is active here, so a file dialog opened by either button only gets a drawn path
    // and the import expectation stays untouched.
    if (chance(50))
        click(panel()->tab(pick(5)));
    click(
        panel()->button(chance(50) ? QStringLiteral("open_register_button") : QStringLiteral("save_register_button")));
}

void TstRandomSession::actImport()
{
    static const struct {
        const char *action;
        ImportFormat format;
    } imports[] = {{"MnuMedline", ImportFormat::Medline},     {"MnuImport_BA", ImportFormat::BiologicalAbstracts},
                   {"MnuMEDLARS", ImportFormat::Medlars},     {"MnuHTM", ImportFormat::Www},
                   {"MnuImportPubMed", ImportFormat::PubMed}, {"MnuImportRis", ImportFormat::Ris},
                   {"MnuImportBibtex", ImportFormat::BibTex}};
    const auto &chosen = imports[pick(7)];
    m_importFormat = chosen.format;
    // Emptied before the command runs, so that a cancelled dialog does not leave the records of an
    // earlier import as the expectation.
    m_importExpected.clear();
    m_importIndex = 0;
    m_activity = Activity::Import;
    // The command asks for its file inside this call. chooseFile then reads that file in advance,
    // and the rows reported by the hook are matched with the result one by one.
    trigger("MnuImporting", chosen.action);
    m_activity = Activity::None;
    takeRecordLeftInForm();
}

void TstRandomSession::actExport()
{
    static const char *const actions[] = {"MnuExport", "MnuExpMedline", "MnuExportRis", "MnuExportBibtex"};
    trigger("MnuExporting", actions[pick(4)]);
}

void TstRandomSession::actFormat()
{
    FormatEditorPanel *editor = m_window->formatEditor();
    if (!editor->isVisible()) {
        if (chance(50))
            click(m_window->toolButton(QStringLiteral("formats_button")));
        else
            trigger("MnuAnalyse", "MnuFormats");
    }
    const int n = pick(4) + 1;
    // One to four small steps in one act; the loop ends early when a step closes the editor.
    for (int i = 0; i < n && editor->isVisible(); ++i) {
        switch (pick(7)) {
        case 0: {
            QListWidget *tokens = editor->tokenList();
            if (tokens->count() > 0) {
                QListWidgetItem *item = tokens->item(pick(tokens->count()));
                tokens->scrollToItem(item);
                QTest::mouseClick(tokens->viewport(), Qt::LeftButton, {}, tokens->visualItemRect(item).center());
            }
            break;
        }
        case 1: {
            TemplateTextBox *box = editor->templateBox();
            if (usable(box)) {
                box->setFocus();
                box->moveCursor(chance(50) ? QTextCursor::End : QTextCursor::Start);
                typeKeys(box, randomText(8));
            }
            break;
        }
        case 2:
            // 33 in 100 go to the tab button and the rest is split in half, so each of the three
            // buttons gets about a third.
            click(chance(33) ? editor->tabButton() : chance(50) ? editor->keywordsButton() : editor->abstractButton());
            break;
        case 3: {
            click(editor->createButton());
            NewFormatDialog *dialog = editor->nameDialog();
            if (dialog->isVisible()) {
                dialog->nameBox()->selectAll();
                typeKeys(dialog->nameBox(), randomText(10));
                if (chance(70))
                    click(dialog->okButton());
                else
                    click(dialog->cancelButton());
                // A name that was refused may leave the dialog open; Escape closes it, so that the
                // next steps deal with the editor again.
                if (dialog->isVisible())
                    QTest::keyClick(dialog->nameBox(), Qt::Key_Escape);
            }
            break;
        }
        case 4: {
            QComboBox *chooser = m_window->formatChooser();
            if (usable(chooser)) {
                chooser->setFocus();
                QTest::keyClick(chooser, chance(50) ? Qt::Key_Down : Qt::Key_Up);
            }
            break;
        }
        case 5: {
            QComboBox *chooser = m_window->formatChooser();
            // The Delete key is pressed in only 30 of 100 such steps, which keeps it much rarer
            // than moving through the formats.
            if (usable(chooser) && chance(30)) {
                chooser->setFocus();
                QTest::keyClick(chooser, Qt::Key_Delete);
            }
            break;
        }
        default:
            break;
        }
    }
    // Otherwise the editor stays open, so the following acts also run while it is shown.
    if (chance(60))
        click(editor->okButton());
}

void TstRandomSession::actDoublets()
{
    if (!trigger("MnuAnalyse", "MnuSort"))
        return;
    auto *frame = m_window->findChild<DoubletPanel *>(QStringLiteral("doublet_frame"));
    if (!usable(frame))
        return;
    // A box keeps its state between acts, so each click toggles what an earlier check left behind.
    for (int i = 0; i < 6; ++i)
        if (chance(40))
            click(frame->box(i));
    // The cast gives both branches a common pointer type.
    click(chance(80) ? static_cast<QWidget *>(frame->checkButton()) : frame->cancelButton());
}

void TstRandomSession::actStatistics()
{
    trigger(nullptr, "MnuStatistic");
}

void TstRandomSession::actClipboard()
{
    const int r = pick(3);
    if (r == 0)
        click(m_window->toolButton(QStringLiteral("clipboard_button0")));
    else
        trigger("MnuAnalyse", r == 1 ? "MnuCopy" : "MnuAddClipboard");
}

void TstRandomSession::actReopen()
{
    if (!trigger("MnuFileMangement", "MnuCloseDatabase"))
        return;
    // Set only while the library is opened again, so that the dialog cannot be cancelled or
    // answered with another file. Either could leave the store unbound, which checkState reports
    // as a failure.
    m_openingLibrary = true;
    if (chance(50))
        click(m_window->toolButton(QStringLiteral("Picture1")));
    else
        trigger("MnuDatei", "MnuOpen");
    m_openingLibrary = false;
    // Set at once and not left to checkState, because the event processing between the act and the
    // check could already write a row.
    installHook();
}

void TstRandomSession::actCompact()
{
    trigger("MnuFileMangement", "MnuCompact");
    installHook();
}

// The label panels in front of the boxes change the layout, and so does resizing the window.
void TstRandomSession::actLayout()
{
    if (chance(50)) {
        // Nine label numbers with 6 left out; the argument of pick below has to match the length
        // of this list.
        static const int labels[] = {0, 1, 2, 3, 4, 5, 7, 8, 9};
        click(m_window->recordForm()->labelPanel(labels[pick(9)]));
    } else {
        // Gives widths from 200 to 1099 and heights from 150 to 849, so cramped layouts occur as
        // well as roomy ones.
        m_window->resize(200 + pick(900), 150 + pick(700));
    }
}

// The print panel with its preview: font size and page margins changed, then cancelled (the
// printer itself is never used).
void TstRandomSession::actPrintPanel()
{
    PrintPanel *print = m_window->printPanel();
    if (!print->isVisible()) {
        const int how = pick(3);
        if (how == 0)
            click(m_window->toolButton(QStringLiteral("cmdPrint")));
        else if (how == 1)
            trigger("MnuAnalyse", "MnuPrintRecord");
        else {
            // The Out tab is opened first, because click() passes over a button that is not shown.
            click(panel()->tab(Registers::OutTab));
            click(panel()->button(QStringLiteral("print_register_button")));
        }
    }
    if (!usable(print))
        return;
    if (chance(50) && usable(print->fontSizeChooser())) {
        print->fontSizeChooser()->setFocus();
        QTest::keyClick(print->fontSizeChooser(), chance(50) ? Qt::Key_Down : Qt::Key_Up);
    }
    if (chance(50)) {
        // Usable margins stand beside a negative one, oversized ones, a word, an empty text and a
        // decimal comma; the entry is confirmed with Return, so the panel has to deal with each.
        static const QStringList margins{"0", "2.5", "-1", "99", "abc", "", "1e9", "3,5"};
        QLineEdit *box = print->pageBox(pick(6));
        if (usable(box)) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            typeKeys(box, margins.at(pick(int(margins.size()))));
            QTest::keyClick(box, Qt::Key_Return);
        }
    }
    // In the other cases the panel stays open, and the next print act goes on with it.
    if (chance(80))
        click(print->cancelButton());
}

// The imports with a panel: the plain ASCII import with its line mapping, the field-format
// import with its tags and source mode.
void TstRandomSession::actPanelImport()
{
    ImportCommands &imports = m_program->imports();
    auto *ascii = m_window->findChild<AsciiImportPanel *>();
    auto *fields = m_window->findChild<FieldImportPanel *>();
    // A panel left open by an earlier act is used again; a new one is asked for only when neither
    // is shown.
    if (!ascii->isVisible() && !fields->isVisible()) {
        if (chance(50))
            trigger("MnuImporting", "MnuImport");
        else
            trigger("MnuImporting", "MnuImportFieldFormat");
    }
    if (usable(ascii)) {
        QListWidget *choices = ascii->choiceList();
        const int n = pick(5);
        // The count is read again in each round, in case a click takes an entry out of the list.
        for (int i = 0; i < n && choices->count() > 0; ++i) {
            QListWidgetItem *item = choices->item(pick(choices->count()));
            choices->scrollToItem(item);
            QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, choices->visualItemRect(item).center());
        }
        ImportOptions options;
        // Read after the clicks, so that the trial read in runImport works with the same mapping
        // as the command itself.
        options.mapping = imports.mapping();
        if (chance(85))
            runImport(ImportFormat::Ascii, options, ascii->importButton());
        else
            click(ascii->cancelButton());
    } else if (usable(fields)) {
        // Ordinary tags, some with their separator, are mixed with an empty one and bare signs, so
        // boxes may end up equal, empty or matching nothing.
        static const QStringList tags{"TI", "AU", "SO", "PY", "KW", "AB", "", "%", "TI  - ", "AU  - ", "*"};
        for (int i = 0; i < FieldImportPanel::kBoxes; ++i)
            if (chance(30) && usable(fields->tagBox(i))) {
                fields->tagBox(i)->selectAll();
                QTest::keyClick(fields->tagBox(i), Qt::Key_Delete);
                typeKeys(fields->tagBox(i), tags.at(pick(int(tags.size()))));
            }
        if (chance(30))
            click(fields->modeButton(pick(FieldImportPanel::kModes)));
        ImportOptions options;
        // Likewise read only after the tags were typed and the mode was chosen.
        options.tags = imports.tags();
        if (chance(85))
            runImport(ImportFormat::FieldFormat, options, fields->importButton());
        else
            click(fields->cancelButton());
    }
}

// Runs an import from its panel's button, with the records the reader makes of the file as
// the model's expectation.
void TstRandomSession::runImport(ImportFormat format, const ImportOptions &options, QWidget *button)
{
    if (!usable(button))
        return;
    // The trial read must precede the click, since the hook needs the expected records while the
    // button's import is storing them. As in chooseFile it goes through a quiet port and takes no
    // draws.
    CollectingSink sink;
    QuietPort quiet;
    FileImport::run(format, m_program->imports().workPath(), options, sink, quiet, quiet);
    m_importExpected = sink.records;
    m_importIndex = 0;
    // Only the rows written during this click count as imported.
    m_activity = Activity::Import;
    click(button);
    m_activity = Activity::None;
    takeRecordLeftInForm();
}

// The record an import file ended in stays in the form as a new record, not yet stored.
void TstRandomSession::takeRecordLeftInForm()
{
    RecordStore &store = m_program->store();
    // With nothing pending, a changed new record can only come from the import. If edits are
    // pending, the form still holds the user's own record and nothing is taken over.
    if (store.isAdding() && store.form().isChanged() && !m_pending.dirty) {
        // The index equals the number of stored records. When a file gives three records and two
        // were inserted, it stands at 2, and the third entry is the one expected in the form.
        if (m_importIndex < m_importExpected.size())
            m_pending = Pending{true, true, 0, m_importExpected.at(m_importIndex)};
        else
            fail(QStringLiteral("a new record is left in the form, but the file has no more records"));
    }
}

// After every act: the form shows the model's record, or the edits the session made to it.
void TstRandomSession::checkState()
{
    RecordStore &store = m_program->store();
    if (!store.isBound()) {
        fail(QStringLiteral("the library is no longer open"));
        // The checks below need an open library, so nothing more is compared.
        return;
    }
    installHook();
    const RecordForm &form = store.form();
    if (!store.isFiltered() && qsizetype(store.recordCount()) != qsizetype(m_model.size()))
        fail(QStringLiteral("the record set holds %1 records, the model %2")
                 .arg(store.recordCount())
                 .arg(m_model.size()));
    // With edits in the form three things must hold, tested in this order: the session made them,
    // they belong to the record shown, and all fields agree. The first that fails is reported,
    // since a wrong record would make the text comparison meaningless.
    if (form.isChanged()) {
        if (!m_pending.dirty)
            fail(QStringLiteral("the form holds edits nobody made: %1").arg(showFields(form.record().fields)));
        else if (m_pending.adding != store.isAdding() || (!store.isAdding() && m_pending.pnum != store.currentPNum()))
            fail(QStringLiteral("the edits of record %1 are shown on record %2")
                     .arg(m_pending.pnum)
                     .arg(store.currentPNum()));
        else if (form.record().fields != m_pending.fields)
            fail(QStringLiteral("the form holds %1, expected %2")
                     .arg(showFields(form.record().fields), showFields(m_pending.fields)));
        // The stored record is meant to differ from the form here, so the comparisons below do not
        // apply.
        return;
    }
    // An unchanged form has nothing left to store. A pending set that neither a write nor a No has
    // settled ends here, so that it cannot be taken for a later write.
    m_pending.dirty = false;
    // A new record without edits, or an empty record set, has no entry in the model to compare
    // with.
    if (store.isAdding() || !store.hasCurrent())
        return;
    const qint32 pnum = store.currentPNum();
    if (!m_model.count(pnum))
        fail(QStringLiteral("record %1 is current but was never stored or was deleted").arg(pnum));
    else if (form.record().fields != m_model[pnum])
        fail(QStringLiteral("record %1 shows %2, expected %3")
                 .arg(pnum)
                 .arg(showFields(form.record().fields), showFields(m_model[pnum])));
    if (form.recordNumber() != pnum)
        fail(QStringLiteral("the form shows number %1 on record %2").arg(form.recordNumber()).arg(pnum));
    // Checks the last step, from the record to the boxes. Multi-line boxes are compared through
    // throughBox(), because they cannot show a lone CR or a line separator as such.
    if (m_window->recordForm()->isVisible())
        for (int i = 0; i < kFieldCount; ++i) {
            const QString box = m_window->recordForm()->boxText(Field(i));
            const bool multiLine = qobject_cast<QPlainTextEdit *>(m_window->recordForm()->box(Field(i)));
            if (box != (multiLine ? throughBox(form.text(Field(i))) : form.text(Field(i)))) {
                // Finds the first difference, so that the message starts there and not with 80
                // equal characters. For "cell x" and "cell y" it stops at 5 and shows "x" and "y".
                qsizetype at = 0;
                const QString text = multiLine ? throughBox(form.text(Field(i))) : form.text(Field(i));
                while (at < box.size() && at < text.size() && box.at(at) == text.at(at))
                    ++at;
                fail(QStringLiteral("the %1 box shows %2, the form %3 (from character %4 of %5 and %6)")
                         .arg(fieldName(Field(i)), shown(box.mid(at)), shown(text.mid(at)))
                         .arg(at)
                         .arg(box.size())
                         .arg(text.size()));
                break;
            }
        }
}

void TstRandomSession::longSession()
{
    // Order and weights decide what a draw means, so a change to this table gives each seed
    // another session.
    const Act acts[] = {
        {"move", 10, &TstRandomSession::actMove},
        {"key move", 5, &TstRandomSession::actKeyMove},
        {"edit", 22, &TstRandomSession::actEdit},
        {"add", 5, &TstRandomSession::actAdd},
        {"duplicate", 3, &TstRandomSession::actDuplicate},
        {"delete", 4, &TstRandomSession::actDelete},
        {"goto", 4, &TstRandomSession::actGoto},
        {"search", 5, &TstRandomSession::actSearch},
        {"filter", 4, &TstRandomSession::actFilter},
        {"replace", 4, &TstRandomSession::actReplace},
        {"list click", 7, &TstRandomSession::actListClick},
        {"list key", 3, &TstRandomSession::actListKeys},
        {"list button", 4, &TstRandomSession::actListButton},
        {"drop", 6, &TstRandomSession::actDrop},
        {"register rebuild", 2, &TstRandomSession::actRebuild},
        {"register file", 1, &TstRandomSession::actRegisterFile},
        {"import", 2, &TstRandomSession::actImport},
        {"export", 1, &TstRandomSession::actExport},
        {"format edit", 3, &TstRandomSession::actFormat},
        {"doublet check", 1, &TstRandomSession::actDoublets},
        {"statistics", 1, &TstRandomSession::actStatistics},
        {"clipboard", 1, &TstRandomSession::actClipboard},
        {"reopen", 1, &TstRandomSession::actReopen},
        {"compact", 1, &TstRandomSession::actCompact},
        {"layout", 2, &TstRandomSession::actLayout},
        {"print panel", 1, &TstRandomSession::actPrintPanel},
        {"panel import", 1, &TstRandomSession::actPanelImport},
    };
    // The weights add up to 104, so an edit, with 22, makes up about a fifth of the acts.
    int total = 0;
    for (const Act &a : acts)
        total += a.weight;

    for (m_actIndex = 1; m_actIndex <= m_acts; ++m_actIndex) {
        // Walks down the table, taking off each weight that does not cover the draw. For 17, move
        // leaves 7 and key move leaves 2, which is below 22, so the act is an edit.
        int r = pick(total);
        // Only a starting value: the draw is below the total, so the loop always finds an act.
        const Act *act = &acts[0];
        for (const Act &a : acts) {
            if (r < a.weight) {
                act = &a;
                break;
            }
            r -= a.weight;
        }
        // Set before the act runs, because fail() puts the name into its message.
        m_actName = QString::fromLatin1(act->name);
        ++m_counts[m_actName];
        m_eventPasses = 0;
        if (m_trace)
            qInfo("act %d: %s", m_actIndex, act->name);
        (this->*act->run)();
        // Lets posted events, such as delayed updates, take effect before the form is judged.
        QApplication::processEvents();
        checkState();
        m_port->clear();
        // Ends the session at the first act that went wrong; the message names the act and the
        // seed to replay it with.
        QVERIFY2(m_failure.isEmpty(), qPrintable(m_failure));
    }
    qInfo("random session: %d acts done, %zu records", m_acts, m_model.size());
    m_actName = QStringLiteral("end");
    checkEnd();
    // A QVERIFY that fails inside checkEnd returns only from there, and what it reports through
    // fail() still has to be turned into a test failure here.
    QVERIFY2(m_failure.isEmpty(), qPrintable(m_failure));
}

// The end of the day: the hit and found lists skip records that are gone, the window closes
// (the last edits through the save rules), and the file read back holds exactly the model.
void TstRandomSession::checkEnd()
{
    RecordStore &store = m_program->store();
    for (DragList kind : {DragList::HitRegister, DragList::FoundRegister}) {
        const QAbstractItemModel *list = panel()->list(kind)->model();
        click(panel()->tab(kind == DragList::HitRegister ? Registers::HitsTab : Registers::FoundTab));
        // Counts only entries whose record is gone, so that at most 20 of them are pressed in each
        // list.
        int tried = 0;
        for (int row = 0; row < list->rowCount() && tried < 20; ++row) {
            const qint32 pnum = list->index(row, 0).data(Qt::UserRole).toInt();
            if (m_model.count(pnum))
                continue;
            ++tried;
            // Settles m_pending before the press, so that a mismatch found by the check after it
            // belongs to the press.
            checkState();
            const qint32 before = store.hasCurrent() ? store.currentPNum() : 0;
            const bool wasChanged = store.form().isChanged();
            pressEntry(kind, row, Qt::NoModifier);
            checkState();
            // Judged only when the form had no edits, since a press on an edited record may first
            // run the save rules and move for that reason.
            if (!wasChanged && store.hasCurrent() && store.currentPNum() != before)
                fail(QStringLiteral("the entry of the missing record %1 moved to record %2")
                         .arg(pnum)
                         .arg(store.currentPNum()));
        }
    }
    m_window->close();
    QVERIFY(m_program->hasEnded());
    // Comes after the closing, because the last edits are still written through the store and
    // reach the model through its hook.
    store.unbind();

    // Opens the file read-only on a connection of its own, so that neither the program's reading
    // code nor its memory takes part in the comparison.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_library).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    // An intact file gives a single row with the text "ok"; otherwise the first row names a
    // problem and appears in the comparison below.
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    const QString integrity = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    QCOMPARE(integrity, QStringLiteral("ok"));

    std::map<qint32, Fields> stored;
    // The columns after PNum have to stand in the order of the field indexes, because column i + 1
    // is read into field i.
    QCOMPARE(sqlite3_prepare_v2(db,
                                "SELECT PNum, Author, Title, Source, Year, Issue, Page, Keywords, Abstract, Storage "
                                "FROM Literature ORDER BY PNum",
                                -1, &st, nullptr),
             SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Fields f;
        for (int i = 0; i < kFieldCount; ++i) {
            // The text is fetched before its length, since the fetch may convert the value and the
            // byte count refers to the result. The count also keeps a text with a zero byte whole,
            // and a NULL column becomes an empty string.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i + 1));
            f[size_t(i)] = QString::fromUtf8(text, sqlite3_column_bytes(st, i + 1));
        }
        stored[qint32(sqlite3_column_int64(st, 0))] = f;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    // Equal sizes, together with each model record being found below, rule out surplus rows in the
    // file.
    QCOMPARE(stored.size(), m_model.size());
    for (const auto &[pnum, fields] : m_model) {
        const auto it = stored.find(pnum);
        QVERIFY2(it != stored.end(), qPrintable(QStringLiteral("record %1 is missing, seed %2").arg(pnum).arg(m_seed)));
        QVERIFY2(it->second == fields, qPrintable(QStringLiteral("record %1 holds %2, expected %3, seed %4")
                                                      .arg(pnum)
                                                      .arg(showFields(it->second), showFields(fields))
                                                      .arg(m_seed)));
    }
    QStringList counts;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    // The hash has no fixed order; sorting makes the summaries of two runs easy to compare.
    counts.sort();
    qInfo("acts: %s", qPrintable(counts.join(QStringLiteral(", "))));
}

// The class with Q_OBJECT stands in a source file and not in a header, so the code moc generates
// for it has to be included at the end.
QTEST_MAIN(TstRandomSession)
#include "tst_random_session.moc"
