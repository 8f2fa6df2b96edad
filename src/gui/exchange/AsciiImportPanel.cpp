/*
 * Builds the plain-text import panel as a view on ImportCommands, which supplies the choices, the
 * mapping and the preview. Clicks go to the commands, and the widgets are refilled when
 * asciiPanelChanged comes back. The panel starts hidden and is shown or hidden by the commands'
 * signal. It keeps a reference to the commands, which must therefore outlive it.
 */
#include "gui/exchange/AsciiImportPanel.h"

#include "gui/exchange/EncodingBox.h"
#include "exchange/ImportCommands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zitavo {

namespace {
// Makes a read-only box with a fixed-pitch font and no wrapping, so that columns in the text stay
// aligned. Read-only alone does not grey a box, hence the palette. The parent owns the result.
QPlainTextEdit *greyBox(const char *name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFont(QStringLiteral("Courier New")));
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    box->setPalette(grey);
    return box;
}
} // namespace

AsciiImportPanel::AsciiImportPanel(ImportCommands &commands, QWidget *parent)
    : QFrame(parent), m_commands(commands), m_choices(new QListWidget(this)), m_mapping(greyBox("Text4", this)),
      m_preview(greyBox("Text3", this)), m_import(new QPushButton(QStringLiteral("Import !"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_encoding(new EncodingBox(commands, this))
{
    setObjectName(QStringLiteral("import_frame"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // The panel lies over other widgets; without its own background they would show through
    // between its children.
    setAutoFillBackground(true);
    m_choices->setObjectName(QStringLiteral("List1"));
    m_import->setObjectName(QStringLiteral("Command3"));
    m_cancel->setObjectName(QStringLiteral("Command4"));

    auto *caption = new QLabel(QStringLiteral("Import of ASC II-Files:"), this);
    auto *layout = new QGridLayout(this);
    layout->addWidget(caption, 0, 0, 1, 3);
    layout->addWidget(m_choices, 1, 0);
    layout->addWidget(m_mapping, 1, 1);
    layout->addWidget(m_preview, 1, 2);
    auto *encodingRow = new QHBoxLayout;
    auto *encodingLabel = new QLabel(QStringLiteral("File encoding:"), this);
    encodingLabel->setBuddy(m_encoding);
    encodingRow->addWidget(encodingLabel);
    encodingRow->addWidget(m_encoding, 1);
    layout->addLayout(encodingRow, 2, 0);
    layout->addWidget(m_import, 2, 1);
    layout->addWidget(m_cancel, 2, 2);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);
    hide();

    connect(&commands, &ImportCommands::asciiPanelChanged, this, &AsciiImportPanel::showState);
    // Raised on showing, because a sibling widget may lie above it in the stacking order.
    connect(&commands, &ImportCommands::asciiPanelVisibleChanged, this, [this](bool visible) {
        setVisible(visible);
        if (visible)
            raise();
    });
    // itemClicked comes from the user's click, not from filling the list, so showState does not
    // send a choice back to the commands. The row number is what identifies the entry.
    connect(m_choices, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_commands.chooseEntry(m_choices->row(item)); });
    connect(m_import, &QPushButton::clicked, &commands, &ImportCommands::runAsciiImport);
    connect(m_cancel, &QPushButton::clicked, &commands, &ImportCommands::cancelAsciiPanel);
}

void AsciiImportPanel::showState()
{
    // addItems appends, so the old entries must go first; the current row is lost with them.
    m_choices->clear();
    m_choices->addItems(m_commands.choices());
    m_mapping->setPlainText(m_commands.mappingBoxText());
    m_preview->setPlainText(m_commands.previewText());
}

} // namespace zitavo
