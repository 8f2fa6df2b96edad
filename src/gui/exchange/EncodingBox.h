#pragma once

#include <QComboBox>

namespace zitavo {

class ImportCommands;

// The choice of the encoding an import reads its file in, `ImportEncoding`: the choices of the
// import commands, shown by caption, and the one chosen kept in step with them both ways.
class EncodingBox : public QComboBox {
    Q_OBJECT
public:
    EncodingBox(ImportCommands &commands, QWidget *parent);

private:
    void showEncoding();

    ImportCommands &m_commands;
};

} // namespace zitavo
