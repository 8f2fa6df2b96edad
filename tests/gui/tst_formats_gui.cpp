/*
 * Runs GUI tests of the output formats against the real main window, with dialogs answered by a
 * scripted port and text going to the system clipboard. QtTest calls init() before and cleanup()
 * after each test, so a test starts from a new temporary directory holding a two-format file, plus
 * a new port, program and window. Tests drive widgets by clicks, keys and menu actions, then
 * compare three places that must agree: the widgets, the program's format lists and the port's
 * recorded messages. Formats are numbered by slot from 1 in file order, whereas chooser rows count
 * from 0 in name order, so the two numbers usually differ.
 */
#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "gui/base/WidgetPort.h"
#include "gui/library/RecordFormView.h"
#include "gui/output/FormatEditorPanel.h"
#include "gui/output/NewFormatDialog.h"
#include "output/OutputMessages.h"
#include "output/RtfDocument.h"
#include "gui/output/TemplateTextBox.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace zitavo;

namespace {
// Scripted dialogs, but the system clipboard itself, so both of its formats can be read back.
class SystemClipboardPort : public ScriptedPort {
public:
    // Hands the same text and RTF pair to the scripted base and then to the real clipboard, so
    // both hold the latest copy.
    void setClipboard(const QString &plainText, const QByteArray &rtf) override
    {
        ScriptedPort::setClipboard(plainText, rtf);
        m_widgets.setClipboard(plainText, rtf);
    }
    // Reads from the system clipboard and not from the scripted port, so text a test puts there
    // directly, or clears, is what the add commands see.
    QString clipboardText() override { return m_widgets.clipboardText(); }

private:
    WidgetPort m_widgets;
};

// "short" stands before "Card" on purpose: the file order gives slots 1 and 2, while the sorted
// chooser shows them the other way round. Each block between braces has the name on its first line
// and the template on the rest, so Card has a template of two lines. Several tests compare against
// these exact strings.
const char formatFile[] = "*** formats ***\r\n*** printer settings ***\r\n-1 \r\n2\r\n2.5\r\n2.5\r\n2.5\r\n2.5\r\n1\r\n"
                          "*** output formats ***\r\n"
                          "{\r\nshort\r\n[Au1 & Au2 / Au1 et al.] ([Year])\r\n}\r\n"
                          "{\r\nCard\r\n[Title]\r\n[Year]\r\n}\r\n";
} // namespace

// The format chooser, the format editor with its name dialog, and the clipboard commands, on
// the real main window.
class TstFormatsGui : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chooserIsSortedWithSlots();
    void editorShowsAndHides();
    void tokensGoInAtTheCaret();
    void quickButtonsAndTypedBrackets();
    void createFormatThroughTheNameDialog();
    void cancelledNameDialogCreatesNothing();
    void eightyFirstFormatIsRefused();
    void deletedFormatTakesNoMoreEdits();
    void formatsAreSavedAtTheEnd();
    void clipboardCopyAndAdd();

private:
    // Searches all descendants by object name and gives null when none matches, so a misspelt name
    // crashes the caller instead of failing a check.
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    FormatEditorPanel *editor() const { return m_window->formatEditor(); }
    TemplateTextBox *templateBox() const { return editor()->templateBox(); }
    void clickToken(const QString &token);
    void openLibrary();

    // Declared in the order of creation. Members are destroyed in reverse, so the window goes
    // before the program, the program before the port it was given, and the directory last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SystemClipboardPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstFormatsGui::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("format.for"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(formatFile);
    file.close();
    // Must be set before the main window is brought up below, so that the program works on this
    // test's file. formatsAreSavedAtTheEnd() reads the path back from the same variable.
    qputenv("ZITAVO_FORMAT_FILE", QFile::encodeName(path));
    m_port = std::make_unique<SystemClipboardPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
}

void TstFormatsGui::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

// Clicks the list entry whose whole text equals the token, given without brackets. Callers open
// the editor first, so that the list is laid out and the entry has a real rectangle. A failed
// QCOMPARE leaves only this helper; the calling test runs on.
void TstFormatsGui::clickToken(const QString &token)
{
    QListWidget *list = editor()->tokenList();
    const QList<QListWidgetItem *> items = list->findItems(token, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    const QRect rect = list->visualItemRect(items.constFirst());
    // visualItemRect() is in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void TstFormatsGui::openLibrary()
{
    // The file name has to be queued before the action is triggered, because the file dialog is
    // answered from the queue while the action runs.
    m_port->queueFile(m_dir->filePath(QStringLiteral("lib.mdb")));
    m_window->action("MnuCreate")->trigger();
    QVERIFY(widget("fields_panel")->isVisible());
}

void TstFormatsGui::chooserIsSortedWithSlots()
{
    QComboBox *chooser = m_window->formatChooser();
    QCOMPARE(chooser->count(), 2);
    QCOMPARE(chooser->itemText(0), QStringLiteral("Card"));
    // The item data carries the slot: Card is row 0 but slot 2, short is row 1 but slot 1.
    QCOMPARE(chooser->itemData(0).toInt(), 2);
    QCOMPARE(chooser->itemText(1), QStringLiteral("short"));
    QCOMPARE(chooser->itemData(1).toInt(), 1);
    QCOMPARE(chooser->currentIndex(), 0);
    // The box itself separates lines with "\n", while templateText() gives the stored form with
    // "\r\n". Caret positions in these tests count in the stored form.
    QCOMPARE(templateBox()->toPlainText(), QStringLiteral("[Title]\n[Year]"));
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[Title]\r\n[Year]"));
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    // For short, row and slot are both 1.
    QCOMPARE(m_program->formats().currentIndex(), 1);
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[Au1 & Au2 / Au1 et al.] ([Year])"));
}

void TstFormatsGui::editorShowsAndHides()
{
    // The Edit menu, and with it "Create/Change Formats", is there once a library is open.
    openLibrary();
    QVERIFY(!editor()->isVisible());
    QCOMPARE(editor()->title(), QStringLiteral("Formats:"));
    m_window->toolButton("formats_button")->click();
    QVERIFY(editor()->isVisible());
    QTest::mouseClick(editor()->okButton(), Qt::LeftButton);
    QVERIFY(!editor()->isVisible());
    m_window->action("MnuFormats")->trigger();
    QVERIFY(editor()->isVisible());
    QCOMPARE(editor()->tokenList()->count(), 18);
    QCOMPARE(editor()->createButton()->text(), QStringLiteral("Create new format"));
}

void TstFormatsGui::tokensGoInAtTheCaret()
{
    m_window->action("MnuFormats")->trigger();
    // Directly behind "[Title]": the line break and what follows stay behind the token.
    templateBox()->setCaret(7);
    clickToken(QStringLiteral("Year"));
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[Title][Year]\r\n[Year]"));
    QCOMPARE(templateBox()->caret(), 13);
    QVERIFY(templateBox()->hasFocus());
    // An inserted token reaches the program's list at once, without OK being pressed. Card is
    // edited here, hence slot 2.
    QCOMPARE(m_program->formats().formatTemplates().at(2), QStringLiteral("[Title][Year]\r\n[Year]"));
    // Behind the line break, counted as two characters of the template.
    templateBox()->setCaret(15);
    clickToken(QStringLiteral("Au1, Au2 & Au3"));
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[Title][Year]\r\n[Au1, Au2 & Au3][Year]"));
    // The caret lands behind the inserted token: 15 plus the 16 characters of "[Au1, Au2 & Au3]"
    // makes 31.
    QCOMPARE(templateBox()->caret(), 31);
    QVERIFY(m_port->messages().isEmpty());

    // Inside a token, and directly behind a "[": refused, nothing changes.
    for (int caret : {3, 16, 32}) {
        templateBox()->setCaret(caret);
        clickToken(QStringLiteral("Title"));
        QCOMPARE(templateBox()->templateText(), QStringLiteral("[Title][Year]\r\n[Au1, Au2 & Au3][Year]"));
    }
    QCOMPARE(m_port->messageTexts(), QStringList(3, QStringLiteral("You must not enter a field within another one!")));
    QCOMPARE(m_port->messages().constFirst().title, QStringLiteral("Zitavo"));
}

void TstFormatsGui::quickButtonsAndTypedBrackets()
{
    m_window->action("MnuFormats")->trigger();
    templateBox()->setCaret(0);
    editor()->tabButton()->click();
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[->][Title]\r\n[Year]"));
    QCOMPARE(templateBox()->caret(), 4);
    editor()->keywordsButton()->click();
    // The caret is never reset between the buttons, so the tokens line up in the order of the
    // clicks, all ahead of "[Title]".
    editor()->abstractButton()->click();
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[->][Keywords][Abstract][Title]\r\n[Year]"));
    QCOMPARE(editor()->keywordsButton()->text(), QStringLiteral("Ky"));

    // Square brackets typed by hand with Ctrl+Alt+8 and 9 become parentheses.
    QPlainTextEdit *box = templateBox();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " [p");
    // The "[" is no longer directly before the caret, since "p" was typed after it, so this
    // release leaves it alone.
    QTest::keyRelease(box, Qt::Key_8, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[->][Keywords][Abstract][Title]\r\n[Year] [p"));
    QTest::keyClicks(box, "]");
    QTest::keyRelease(box, Qt::Key_9, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(box, Qt::Key_8, Qt::ControlModifier); // not the chord: nothing
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[->][Keywords][Abstract][Title]\r\n[Year] [p)"));
    // 4 + 10 + 10 + 7 for the first line, 2 for its break, 6 for "[Year]" and 4 for " [p)" make
    // 43.
    QCOMPARE(templateBox()->caret(), 43);
    // AltGr+8 on an X11 or Wayland keyboard: the bracket arrives from the digit key's code.
    QKeyEvent altGr(QEvent::KeyRelease, Qt::Key_BracketLeft, Qt::NoModifier, 17, 0, 0, QStringLiteral("["));
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "[");
    QApplication::sendEvent(box, &altGr);
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[->][Keywords][Abstract][Title]\r\n[Year] [p)("));
    QCOMPARE(m_program->formats().activeTemplate(), templateBox()->templateText());
}

void TstFormatsGui::createFormatThroughTheNameDialog()
{
    m_window->action("MnuFormats")->trigger();
    QTest::mouseClick(editor()->createButton(), Qt::LeftButton);
    NewFormatDialog *dialog = editor()->nameDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Enter the new format name"));
    QCOMPARE(dialog->nameBox()->text(), QStringLiteral("new format"));
    QCOMPARE(dialog->nameBox()->selectedText(), QStringLiteral("new format"));
    QVERIFY(!m_window->isEnabled());
    QVERIFY(dialog->isEnabled());
    QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
    // The suggested name is fully selected, so typing replaces it and does not append to it.
    QTest::keyClicks(dialog->nameBox(), "Brief");
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(m_window->isEnabled());

    QComboBox *chooser = m_window->formatChooser();
    QCOMPARE(chooser->count(), 3);
    QCOMPARE(chooser->itemText(0), QStringLiteral("Brief"));
    // The new format takes the next free slot, 3, yet sorts to row 0 because "Brief" comes before
    // "Card".
    QCOMPARE(chooser->itemData(0).toInt(), 3);
    QCOMPARE(chooser->currentIndex(), 0);
    QCOMPARE(templateBox()->templateText(), QString());
    templateBox()->setFocus();
    QTest::keyClicks(templateBox(), "abc");
    QCOMPARE(m_program->formats().formatTemplates().at(3), QStringLiteral("abc"));
    QCOMPARE(m_program->formats().formatNames().at(3), QStringLiteral("Brief"));
}

void TstFormatsGui::cancelledNameDialogCreatesNothing()
{
    m_window->action("MnuFormats")->trigger();
    editor()->createButton()->click();
    QTest::mouseClick(editor()->nameDialog()->cancelButton(), Qt::LeftButton);
    QVERIFY(!editor()->nameDialog()->isVisible());
    QVERIFY(m_window->isEnabled());
    QCOMPARE(m_window->formatChooser()->count(), 2);
    // Escape is a Cancel too: the main window never stays disabled.
    editor()->createButton()->click();
    QTest::keyClick(editor()->nameDialog()->nameBox(), Qt::Key_Escape);
    QVERIFY(m_window->isEnabled());
    QCOMPARE(m_window->formatChooser()->count(), 2);
}

void TstFormatsGui::eightyFirstFormatIsRefused()
{
    // Two formats come from the file and this loop adds 78, for i from 2 to 79, which fills the
    // list to exactly 80.
    for (int i = 2; i < 80; ++i)
        QVERIFY(m_program->formats().createFormat(QStringLiteral("F%1").arg(i), *m_port));
    QCOMPARE(m_window->formatChooser()->count(), 80);
    m_window->action("MnuFormats")->trigger();
    editor()->createButton()->click();
    editor()->nameDialog()->okButton()->click();
    QCOMPARE(m_window->formatChooser()->count(), 80);
    QCOMPARE(m_port->messageTexts(), QStringList{OutputMessages::tooManyFormats.arg(80)});
    QVERIFY(m_window->isEnabled());
}

void TstFormatsGui::deletedFormatTakesNoMoreEdits()
{
    QComboBox *chooser = m_window->formatChooser();
    chooser->setFocus();
    // Only the first question gets a queued answer; the second Delete runs with the queue empty
    // and is taken as Yes.
    m_port->queueAnswer(Answer::No);
    QTest::keyClick(chooser, Qt::Key_Delete);
    QCOMPARE(chooser->count(), 2);
    QTest::keyClick(chooser, Qt::Key_Delete); // Yes
    QCOMPARE(m_port->messageTexts(), QStringList(2, QStringLiteral("Do you want to delete format: Card")));
    QCOMPARE(m_port->messages().constFirst().buttons, Buttons::YesNo);
    QCOMPARE(chooser->count(), 1);
    QCOMPARE(chooser->itemText(0), QStringLiteral("short"));
    QCOMPARE(chooser->currentIndex(), -1);
    // The box keeps the deleted template; what is typed now is stored nowhere.
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[Title]\r\n[Year]"));
    m_window->action("MnuFormats")->trigger();
    templateBox()->setFocus();
    templateBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(templateBox(), "xyz");
    clickToken(QStringLiteral("Page"));
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[Title]\r\n[Year]xyz[Page]"));
    const QStringList templates = m_program->formats().formatTemplates();
    QCOMPARE(templates.at(1), QStringLiteral("[Au1 & Au2 / Au1 et al.] ([Year])"));
    // Slot 2 still holds the old text after the deletion, so slot 1 is not renumbered and the
    // typed "xyz[Page]" shows up in neither.
    QCOMPARE(templates.at(2), QStringLiteral("[Title]\r\n[Year]"));
    // With nothing selected, Delete asks nothing.
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Delete);
    QCOMPARE(m_port->messages().size(), 2);
    // Choosing the remaining format loads its template.
    chooser->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it to stand in for one.
    emit chooser->activated(0);
    QCOMPARE(templateBox()->templateText(), QStringLiteral("[Au1 & Au2 / Au1 et al.] ([Year])"));
}

void TstFormatsGui::formatsAreSavedAtTheEnd()
{
    m_window->action("MnuFormats")->trigger();
    editor()->createButton()->click();
    editor()->nameDialog()->nameBox()->setText(QStringLiteral("Abc"));
    editor()->nameDialog()->okButton()->click();
    templateBox()->setFocus();
    QTest::keyClicks(templateBox(), "one");
    QTest::keyClick(templateBox(), Qt::Key_Return);
    QTest::keyClicks(templateBox(), "two");
    // Closing the window is what writes the file; the directory lives on until cleanup(), so it
    // can be read here.
    m_window->close();
    QFile file(QString::fromLocal8Bit(qgetenv("ZITAVO_FORMAT_FILE")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The blocks come back sorted by name, Abc, Card, short, and not in slot order 3, 2, 1 by
    // design of the slots; Return is saved as "\r\n", and the printer settings are unchanged.
    QCOMPARE(file.readAll(), QByteArray("*** formats ***\r\n*** printer settings ***\r\n-1 \r\n2\r\n2.5\r\n2.5\r\n"
                                        "2.5\r\n2.5\r\n1\r\n*** output formats ***\r\n"
                                        "{\r\nAbc\r\none\r\ntwo\r\n}\r\n"
                                        "{\r\nCard\r\n[Title]\r\n[Year]\r\n}\r\n"
                                        "{\r\nshort\r\n[Au1 & Au2 / Au1 et al.] ([Year])\r\n}\r\n"));
}

void TstFormatsGui::clipboardCopyAndAdd()
{
    openLibrary();
    // Row 1 is short. With three authors its first token yields "Smith et al.", and the year fills
    // the parentheses.
    m_window->formatChooser()->setCurrentIndex(1);
    emit m_window->formatChooser()->activated(1);
    QPlainTextEdit *author = qobject_cast<QPlainTextEdit *>(widget("Author_text"));
    author->setFocus();
    QTest::keyClicks(author, "Smith, J., Miller, A.B., Jones, C.");
    auto *year = m_window->findChild<QLineEdit *>(QStringLiteral("Year_text"));
    year->setFocus();
    QTest::keyClicks(year, "1994");
    const QString one = QStringLiteral("Smith et al. (1994)");
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("old"));

    // The button is looked up under a key with an index, "clipboard_button0", while its object
    // name has none.
    QToolButton *button = m_window->toolButton("clipboard_button0");
    QVERIFY(button->isVisible());
    QCOMPARE(button->objectName(), QStringLiteral("clipboard_button"));
    // A right click replaces what was there, so "old" is gone; the Shift and Ctrl clicks below
    // each append one more copy, with no separator, which makes three.
    QTest::mouseClick(button, Qt::RightButton);
    QCOMPARE(clipboard->text(), one);
    QCOMPARE(clipboard->mimeData()->data(QStringLiteral("text/rtf")), RtfDocument::fromPlainText(one));
    QCOMPARE(clipboard->mimeData()->data(QStringLiteral("application/rtf")), RtfDocument::fromPlainText(one));
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), one + one + one);
    QCOMPARE(clipboard->mimeData()->data(QStringLiteral("text/richtext")), RtfDocument::fromPlainText(one + one + one));

    m_window->action("MnuCopy")->trigger();
    // Copying twice still leaves a single citation, as the command replaces and does not add.
    m_window->action("MnuCopy")->trigger();
    QCOMPARE(clipboard->text(), one);
    clipboard->clear();
    // Adding to an empty clipboard gives the same result as copying; the second add appends, and
    // the RTF is expected to cover the joined text, not just the last piece.
    m_window->action("MnuAddClipboard")->trigger();
    QCOMPARE(clipboard->text(), one);
    m_window->action("MnuAddClipboard")->trigger();
    QCOMPARE(clipboard->text(), one + one);
    QCOMPARE(clipboard->mimeData()->data(QStringLiteral("text/rtf")), RtfDocument::fromPlainText(one + one));
}

QTEST_MAIN(TstFormatsGui)
#include "tst_formats_gui.moc"
