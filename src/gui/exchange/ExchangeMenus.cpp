/*
 * Connects the main window's menu entries to the ImportCommands object in a single pass;
 * afterwards the connections do all the work. Entries are looked up by name and start an import,
 * open one of two panels or start an export, and an entry that is not found is skipped. The chosen
 * encoding is held by the commands, whose encodingChanged signal moves the check mark wherever the
 * change came from.
 */
#include "gui/exchange/ExchangeMenus.h"

#include "gui/exchange/AsciiImportPanel.h"
#include "gui/exchange/FieldImportPanel.h"
#include "exchange/ImportEncodings.h"
#include "gui/library/RecordFormView.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>

namespace zitavo {

void ExchangeMenus::install(MainWindow &window)
{
    Program &program = window.program();
    ImportCommands &imports = program.imports();
    // The central widget is the parent of both panels and owns them, so no pointer needs to be
    // stored.
    auto *ascii = new AsciiImportPanel(imports, window.centralWidget());
    auto *fields = new FieldImportPanel(imports, window.centralWidget());
    // The work panels cover the record form.
    QObject::connect(&window, &MainWindow::layoutRequested, ascii, [&window, ascii, fields] {
        // geometry() is relative to the parent, so the copy fits as long as the form and the
        // panels share one parent.
        ascii->setGeometry(window.recordForm()->geometry());
        fields->setGeometry(window.recordForm()->geometry());
    });
    if (auto *panel = window.findChild<QLabel *>(QStringLiteral("Record_Panel")))
        QObject::connect(&imports, &ImportCommands::recordPanelTextRequested, panel, &QLabel::setText);

    // This lambda is used only inside install and may capture everything by reference. The inner
    // one runs long after, so it copies format, a local, and refers to the imports object itself.
    // With imports as context, the connection ends when that object is destroyed.
    const auto onImport = [&](const char *name, ImportFormat format) {
        if (QAction *a = window.action(QString::fromLatin1(name)))
            QObject::connect(a, &QAction::triggered, &imports, [&imports, format] { imports.importFile(format); });
    };
    onImport("MnuMedline", ImportFormat::Medline);
    onImport("MnuImport_BA", ImportFormat::BiologicalAbstracts);
    onImport("MnuMEDLARS", ImportFormat::Medlars);
    onImport("MnuHTM", ImportFormat::Www);
    onImport("MnuImportPubMed", ImportFormat::PubMed);
    onImport("MnuImportRis", ImportFormat::Ris);
    onImport("MnuImportBibtex", ImportFormat::BibTex);
    onImport("MnuImportCslJson", ImportFormat::CslJson);
    onImport("MnuImportEndNote", ImportFormat::EndNoteXml);
    onImport("MnuImportWos", ImportFormat::WebOfScience);
    // These two entries only open a panel; the import starts from the panel's own button.
    if (QAction *a = window.action(QStringLiteral("MnuImport")))
        QObject::connect(a, &QAction::triggered, &imports, &ImportCommands::openAsciiPanel);
    if (QAction *a = window.action(QStringLiteral("MnuImportFieldFormat")))
        QObject::connect(a, &QAction::triggered, &imports, &ImportCommands::openFieldsPanel);

    // The imports without a panel read in the encoding chosen here; the panels show the same choice.
    if (QMenu *importing = window.menu(QStringLiteral("MnuImporting"))) {
        importing->addSeparator();
        auto *encodings = importing->addMenu(QStringLiteral("File encoding"));
        encodings->setObjectName(QStringLiteral("MnuImportEncoding"));
        // A menu and its action are separate objects, so each needs the name.
        encodings->menuAction()->setObjectName(QStringLiteral("MnuImportEncoding"));
        // An action group is exclusive by default: checking one encoding clears the one before.
        auto *group = new QActionGroup(encodings);
        for (const QString &name : ImportEncodings::names()) {
            QAction *a = encodings->addAction(ImportEncodings::caption(name));
            a->setData(name);
            a->setCheckable(true);
            a->setChecked(name == imports.encoding());
            group->addAction(a);
            QObject::connect(a, &QAction::triggered, &imports, [&imports, name] { imports.setEncoding(name); });
        }
        // setChecked does not emit triggered, so moving the mark here does not call setEncoding
        // again. The group is both context and child of the submenu, so the connection ends with
        // the menu.
        QObject::connect(&imports, &ImportCommands::encodingChanged, group, [group](const QString &name) {
            for (QAction *a : group->actions())
                a->setChecked(a->data().toString() == name);
        });
    }

    // Works as onImport does; exports run through the same commands object.
    const auto onExport = [&](const char *name, ExportFormat format) {
        if (QAction *a = window.action(QString::fromLatin1(name)))
            QObject::connect(a, &QAction::triggered, &imports, [&imports, format] { imports.exportFile(format); });
    };
    onExport("MnuExport", ExportFormat::Ascii);
    onExport("MnuExpMedline", ExportFormat::MedlineLike);
    onExport("MnuExportRis", ExportFormat::Ris);
    onExport("MnuExportBibtex", ExportFormat::BibTex);
    onExport("MnuExportCslJson", ExportFormat::CslJson);
}

} // namespace zitavo
