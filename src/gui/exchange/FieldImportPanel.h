#pragma once

#include <QFrame>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zitavo {

class ImportCommands;

// The field-format import panel `import_fields_frame`: the nine tag boxes `Text2` with their
// labels `Label9`, the three source modes `Option3D3`, the note `Label11`, the file's encoding,
// "Import now !" and "Cancel". The boxes for issue, year and page show only in the mode "Extra Fields".
class FieldImportPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kBoxes = 9;
    static constexpr int kModes = 3;

    FieldImportPanel(ImportCommands &commands, QWidget *parent);

    QLineEdit *tagBox(int index) const { return m_tags[size_t(index)]; }
    QLabel *tagLabel(int index) const { return m_labels[size_t(index)]; }
    QRadioButton *modeButton(int index) const { return m_modes[size_t(index)]; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancel; }
    QComboBox *encodingBox() const { return m_encoding; }

private:
    void showMode();

    ImportCommands &m_commands;
    std::array<QLineEdit *, kBoxes> m_tags{};
    std::array<QLabel *, kBoxes> m_labels{};
    std::array<QRadioButton *, kModes> m_modes{};
    QPushButton *m_import;
    QPushButton *m_cancel;
    QComboBox *m_encoding;
};

} // namespace zitavo
