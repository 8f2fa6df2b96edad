/*
 * Fills a combo box with the import encodings, each with its caption as text and its name as data.
 */
#include "gui/exchange/EncodingBox.h"

#include "exchange/ImportCommands.h"
#include "exchange/ImportEncodings.h"

namespace zitavo {

EncodingBox::EncodingBox(ImportCommands &commands, QWidget *parent) : QComboBox(parent), m_commands(commands)
{
    setObjectName(QStringLiteral("ImportEncoding"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const QString &name : ImportEncodings::names())
        addItem(ImportEncodings::caption(name), name);
    showEncoding();
    // activated comes only from the user, so setCurrentIndex in showEncoding does not call
    // setEncoding again.
    connect(this, &QComboBox::activated, this,
            [this](int index) { m_commands.setEncoding(itemData(index).toString()); });
    connect(&commands, &ImportCommands::encodingChanged, this, &EncodingBox::showEncoding);
}

void EncodingBox::showEncoding()
{
    // findData gives -1 for an unknown name, which becomes the first entry.
    setCurrentIndex(qMax(0, findData(m_commands.encoding())));
}

} // namespace zitavo
