#pragma once

#include <QFrame>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QComboBox;

namespace zitavo {

class ImportCommands;

// The plain ASCII import panel `import_frame`: the choice list `List1`, the mapping box
// `Text4` beside the preview `Text3`, the file's encoding, "Import !" and "Cancel". It shows the state of the
// import commands and forwards the clicks.
class AsciiImportPanel : public QFrame {
    Q_OBJECT
public:
    AsciiImportPanel(ImportCommands &commands, QWidget *parent);

    QListWidget *choiceList() const { return m_choices; }
    QPlainTextEdit *mappingBox() const { return m_mapping; }
    QPlainTextEdit *previewBox() const { return m_preview; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancel; }
    QComboBox *encodingBox() const { return m_encoding; }

private:
    void showState();

    ImportCommands &m_commands;
    QListWidget *m_choices;
    QPlainTextEdit *m_mapping;
    QPlainTextEdit *m_preview;
    QPushButton *m_import;
    QPushButton *m_cancel;
    QComboBox *m_encoding;
};

} // namespace zitavo
