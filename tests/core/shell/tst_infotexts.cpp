/*
 * Checks the help line that belongs to a control, looked up by window, control name, index and
 * event. The lookup has three outcomes: a text, an empty text that clears the line, and no value,
 * which leaves the line as it is. The data rows exercise the bare lookup, while the two later
 * tests send its result to a StatusModel through show() and watch what arrives there.
 */
#include "shell/InfoTexts.h"

#include "base/StatusModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zitavo;
using Window = InfoTexts::Window;
using Event = InfoTexts::Event;

// The enums travel through QVariant as test data, which needs them known to the meta-type system.
// The macro belongs at global scope, hence the qualified names.
Q_DECLARE_METATYPE(InfoTexts::Window)
Q_DECLARE_METATYPE(InfoTexts::Event)

class TstInfoTexts : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void showComparesBeforeSet();
    void progressTextStaysUntilListedControl();
};

void TstInfoTexts::text_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<Event>("event");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("text");
    // A null text stands for "no value": changes becomes false and the text column is not
    // compared. An empty literal is a different case, because changes is then true and the line is
    // expected to be cleared.
    auto row = [](const char *tag, Window w, const char *name, int index, Event e, const char *text) {
        QTest::newRow(tag) << w << QString::fromLatin1(name) << index << e << (text != nullptr)
                           << QString::fromLatin1(text);
    };
    const Window M = Window::Main;
    const Window S = Window::Search;
    const Event move = Event::MouseMove;
    row("info line", M, "Panel3D10", -1, move, "Info Panel");
    row("toolbar", M, "Panel3D4", -1, move, "Info Panel");
    row("title", M, "Title_text", -1, move, "Title Field");
    row("storage", M, "storage_text", -1, move, "Number Field");
    row("label panel any index", M, "Panel3D1", 8, move, "Click here to maximize/normalize the text.");
    row("clipboard 0", M, "clipboard_button", 0, move,
        "Copy currend record to the Clipboard (+ SHIFT: Add to Clipboard).");
    row("clipboard 1", M, "clipboard_button", 1, move, "Drag and Drop copies hit- or found-records to the clipboard.");
    // For this control the index decides: 0 and 1 have a text each, while 2 gives no value.
    row("clipboard 2", M, "clipboard_button", 2, move, nullptr);
    row("search move", M, "search_button", -1, move, "Searching.");
    // The event is part of the key: releasing the button over this control gives another text than
    // moving over it.
    row("search release", M, "search_button", -1, Event::MouseUp, "Searching for records.");
    row("splitter", M, "Picture3", -1, move, "Change ratio textfields/register.");
    row("sources register", M, "source_register", -1, move, "This is the 'sources' register.");
    row("open register", M, "open_register_button", -1, move, "Load and existing register...");
    row("mapping box", M, "Text4", -1, move, "These fields are equilvalent to the text.");
    row("page boxes", M, "Text11", 3, move, "Choose parameters.");
    row("background clears", M, "form1", -1, move, "");
    row("record form background", M, "fields_panel", -1, move, nullptr);
    row("format chooser", M, "Combo2", -1, move, nullptr);
    row("stop panel", M, "SSPanel3", -1, move, nullptr);
    // Title_text has a text for a move but none for a release, so a release must not fall back to
    // the move text.
    row("release elsewhere", M, "Title_text", -1, Event::MouseUp, nullptr);
    row("go", S, "Go_Button", -1, move, "Start query.");
    row("ask before saving", S, "Check3D2", -1, move, "This option will ask befor saving changed records.");
    row("case sensitive moved over", S, "Check3D3", -1, move, nullptr);
    row("case sensitive clicked", S, "Check3D3", -1, Event::Click, "Activates case sensitive replacing.");
    row("search window background", S, "Search_Form", -1, move, nullptr);
    // The window is part of the key too: a name listed for one window gives no value in the other.
    row("main control named in search window", S, "Title_text", -1, move, nullptr);
    row("search control named in main window", M, "Go_Button", -1, move, nullptr);
}

void TstInfoTexts::text()
{
    QFETCH(Window, window);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(Event, event);
    QFETCH(bool, changes);
    QFETCH(QString, text);
    const std::optional<QString> help = InfoTexts::text(window, name, index, event);
    QCOMPARE(help.has_value(), changes);
    // Dereferencing an empty optional is undefined, so the text is read only in rows that expect
    // one. A mismatch in has_value() has already ended the test above.
    if (changes)
        QCOMPARE(*help, text);
}

void TstInfoTexts::showComparesBeforeSet()
{
    StatusModel status;
    QSignalSpy spy(&status, &StatusModel::infoTextChanged);
    InfoTexts::show(status, Window::Main, u"Title_text");
    InfoTexts::show(status, Window::Main, u"Title_text");
    InfoTexts::show(status, Window::Main, u"Author_text");
    InfoTexts::show(status, Window::Main, u"fields_panel");
    // fields_panel gives no value, so the author text set before it is still there.
    QCOMPARE(status.infoText(), QStringLiteral("Author Field"));
    InfoTexts::show(status, Window::Main, u"form1");
    InfoTexts::show(status, Window::Main, u"form1");
    QCOMPARE(status.infoText(), QString());
    // Six calls make three signals: title, author and the clearing. The repeated title, the
    // repeated form1 and fields_panel send none.
    QCOMPARE(spy.count(), 3);

    InfoTexts::show(status, Window::Main, u"Panel3D3");
    QCOMPARE(status.infoText(), QStringLiteral("Choose register."));
    InfoTexts::show(status, Window::Main, u"Panel3D4");
    QCOMPARE(status.infoText(), QStringLiteral("Info Panel"));
}

void TstInfoTexts::progressTextStaysUntilListedControl()
{
    StatusModel status;
    // This text is set directly and not by the lookup, as a running task would do it. Moving over
    // controls without a help text must not wipe it out.
    status.setInfoText(QStringLiteral("Loading registers..."));
    InfoTexts::show(status, Window::Main, u"fields_panel");
    InfoTexts::show(status, Window::Main, u"Combo2");
    InfoTexts::show(status, Window::Search, u"Check3D3");
    QCOMPARE(status.infoText(), QStringLiteral("Loading registers..."));
    // The first control with a text of its own replaces the progress text.
    InfoTexts::show(status, Window::Search, u"List3");
    QCOMPARE(status.infoText(), QStringLiteral("Select fields to search."));
}

QTEST_GUILESS_MAIN(TstInfoTexts)
#include "tst_infotexts.moc"
