/*
 * Answers the program's requests to the user with modal Qt dialogs, the clipboard and the
 * application's cursor stack. Message boxes and file dialogs lay an arrow over a busy pointer
 * while they run, and setBusy pushes wait cursors onto the same stack, counting its own in
 * m_busyDepth. A file dialog is set up from the request first, with the filter string turned into
 * Qt's form, and then run. The parent widget and the printer are borrowed pointers and are not
 * deleted here.
 */
#include "gui/base/WidgetPort.h"

#include "base/LineEnds.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>

namespace zitavo {

Answer WidgetPort::message(const QString &text, const QString &title, Buttons buttons)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(withLf(text));
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter and Escape both give No, so Yes takes a deliberate choice.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    // The pointer of a busy loop must not hide the question.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // Override cursors form a stack: the arrow covers the wait cursor, and one restore uncovers it
    // again. Push and restore must stay paired, which is why the state is read once before the
    // dialog runs.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    switch (result) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Reached for Ok and for any result not listed above. The Yes/No sets have no Ok button,
        // so No is the answer there.
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No : Answer::Ok;
    }
}

QStringList WidgetPort::nameFilters(const QString &classicFilter)
{
    const QStringList parts = classicFilter.split(u'|');
    QStringList filters;
    // Parts come in pairs of name and patterns, and a last name without patterns is dropped.
    // "Library (*.mdb)|*.mdb;*.bak" becomes "Library (*.mdb *.bak)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        QString name = parts.at(i);
        // Qt reads the patterns from the parentheses of the name; give it the real ones.
        const int open = name.lastIndexOf(u'(');
        if (open >= 0)
            name = name.left(open).trimmed();
        filters.append(QStringLiteral("%1 (%2)").arg(name, patterns));
    }
    return filters;
}

void WidgetPort::prepareDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    dialog.setWindowTitle(request.title);
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    // filterIndex counts from 1, so 2 selects filters.at(1); a value outside the list selects
    // nothing here.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.mode == FileDialogRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else if (request.mode == FileDialogRequest::Mode::Create) {
        // The caller reports an existing name itself; the dialog must not ask to replace it.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Create"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile also admits a name that does not exist, so the caller must be ready for a
        // missing file.
        dialog.setFileMode(QFileDialog::AnyFile);
    }
}

QString WidgetPort::chooseFile(const FileDialogRequest &request)
{
    QFileDialog dialog(m_parent);
    prepareDialog(dialog, request);
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (busy)
        QApplication::restoreOverrideCursor();
    // An empty string tells the caller that no file was chosen.
    if (!accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

namespace {

QMimeData *clipboardData(const QString &plainText, const QByteArray &rtf)
{
    auto *data = new QMimeData;
    data->setText(plainText);
    if (!rtf.isEmpty()) {
        // The same bytes go out under three type names, because programs differ in the one they
        // look for.
        data->setData(QStringLiteral("text/rtf"), rtf);
        data->setData(QStringLiteral("text/richtext"), rtf);
        data->setData(QStringLiteral("application/rtf"), rtf);
    }
    return data;
}

} // namespace

void WidgetPort::setClipboard(const QString &plainText, const QByteArray &rtf)
{
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(clipboardData(plainText, rtf));
}

void WidgetPort::setRichClipboard(const ClipboardContent &content)
{
    QMimeData *data = clipboardData(content.plainText, content.rtf);
    // HTML has to be added before setMimeData gives the object away.
    if (!content.html.isEmpty())
        data->setHtml(content.html);
    QGuiApplication::clipboard()->setMimeData(data);
}

QString WidgetPort::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void WidgetPort::beep()
{
    QApplication::beep();
}

void WidgetPort::setBusy(bool busy)
{
    if (busy) {
        ++m_busyDepth;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        // One call with false undoes all earlier calls with true: after three of them the loop
        // restores three cursors. At depth zero it does nothing, so a false without a true leaves
        // the stack alone.
        while (m_busyDepth > 0) {
            --m_busyDepth;
            QApplication::restoreOverrideCursor();
        }
    }
}

void WidgetPort::processEvents()
{
    // Event handlers run inside this call, so the caller's state may have changed when it returns.
    QApplication::processEvents();
}

bool WidgetPort::printerSetup()
{
    // Stands in when no printer has been set. It lives only for this call, so a page set-up lasts
    // only when it is made on m_printer.
    QPrinter fallback;
    QPageSetupDialog dialog(m_printer ? m_printer : &fallback, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace zitavo
