/*
 * Builds the panel for importing by field tags and ties it to ImportCommands. Typed tags and the
 * picked mode go straight to the commands; a mode change comes back as sourceModeChanged and
 * updates the radio buttons and the visible boxes. Tag texts are read once, during construction,
 * and from then on pass only from the boxes to the commands. The commands are held by reference
 * and must outlive the panel.
 */
#include "gui/exchange/FieldImportPanel.h"

#include "gui/exchange/EncodingBox.h"
#include "exchange/ImportCommands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zitavo {

FieldImportPanel::FieldImportPanel(ImportCommands &commands, QWidget *parent)
    : QFrame(parent), m_commands(commands), m_import(new QPushButton(QStringLiteral("Import now !"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_encoding(new EncodingBox(commands, this))
{
    setObjectName(QStringLiteral("import_fields_frame"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_import->setObjectName(QStringLiteral("Command8"));
    m_cancel->setObjectName(QStringLiteral("Command11"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Import Fields"), this), 0, 0, 1, 3);
    const FieldTags &tags = commands.tags();
    // One index serves the tag, its box and its label, and the grid row is one higher: box 0 sits
    // in row 1, below the heading.
    for (int i = 0; i < kBoxes; ++i) {
        auto *box = new QLineEdit(tags.tags[size_t(i)], this);
        box->setObjectName(QStringLiteral("Text2"));
        // All boxes share one object name, so this property tells them apart.
        box->setProperty("index", i);
        auto *label = new QLabel(FieldTags::labels()[size_t(i)], this);
        label->setObjectName(QStringLiteral("Label9"));
        label->setProperty("index", i);
        m_tags[size_t(i)] = box;
        m_labels[size_t(i)] = label;
        layout->addWidget(box, i + 1, 0);
        layout->addWidget(label, i + 1, 1);
        // textEdited reports the user's edits, not setText. The index is copied, since the loop
        // variable is gone when the signal arrives.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &text) { m_commands.setTag(i, text); });
    }
    static const char *const modeCaptions[kModes] = {"Medline-like", "Biological Abstract-like", "Extra Fields"};
    // The position is cast to SourceMode and back again in showMode, so the captions must stand in
    // the order of that enum's values.
    for (int i = 0; i < kModes; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(modeCaptions[i]), this);
        option->setObjectName(QStringLiteral("Option3D3"));
        option->setProperty("index", i);
        m_modes[size_t(i)] = option;
        layout->addWidget(option, i + 1, 2);
        // clicked, unlike toggled, is not emitted when showMode checks a button, so the mode is
        // not sent back.
        connect(option, &QRadioButton::clicked, this, [this, i] { m_commands.setSourceMode(SourceMode(i)); });
    }
    auto *note = new QLabel(
        QStringLiteral("The title-field generates a new record. Thus the title-field must be the first one to be "
                       "imported!"),
        this);
    note->setObjectName(QStringLiteral("Label11"));
    note->setWordWrap(true);
    // The mode buttons fill rows 1 to 3; the note takes rows 5 to 8 and leaves row 4 free.
    layout->addWidget(note, kModes + 2, 2, 4, 1);
    // With nine boxes in rows 1 to 9, the buttons go to row 10 and the encoding to row 11, and the
    // empty row 12 takes the spare height.
    layout->addWidget(m_import, kBoxes + 1, 0);
    layout->addWidget(m_cancel, kBoxes + 1, 1);
    auto *encodingRow = new QHBoxLayout;
    auto *encodingLabel = new QLabel(QStringLiteral("File encoding:"), this);
    encodingLabel->setBuddy(m_encoding);
    encodingRow->addWidget(encodingLabel);
    encodingRow->addWidget(m_encoding);
    encodingRow->addStretch(1);
    layout->addLayout(encodingRow, kBoxes + 2, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(kBoxes + 3, 1);
    // Has to follow both loops, because it uses the pointers they store.
    showMode();
    hide();

    connect(&commands, &ImportCommands::sourceModeChanged, this, &FieldImportPanel::showMode);
    connect(&commands, &ImportCommands::fieldsPanelVisibleChanged, this, [this](bool visible) {
        setVisible(visible);
        if (visible)
            raise();
    });
    connect(m_import, &QPushButton::clicked, &commands, &ImportCommands::runFieldImport);
    connect(m_cancel, &QPushButton::clicked, &commands, &ImportCommands::cancelFieldsPanel);
}

void FieldImportPanel::showMode()
{
    const SourceMode mode = m_commands.tags().mode;
    // Radio buttons under one parent exclude each other, so checking this one clears the rest. The
    // array access is unchecked: the mode must lie between 0 and kModes - 1.
    m_modes[size_t(mode)]->setChecked(true);
    // Only the boxes hide; their labels stay.
    for (int i = 0; i < kBoxes; ++i)
        m_tags[size_t(i)]->setVisible(FieldTags::boxVisible(i, mode));
}

} // namespace zitavo
