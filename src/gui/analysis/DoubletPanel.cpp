/*
 * Builds the doublet panel and ties it both ways to a DoubletCheck, which holds the box states and
 * the visibility. A click goes to the check, and the check's signals bring changes back to the
 * widgets. The buttons only call the check, so the panel hides or shows when panelVisibleChanged
 * arrives.
 */
#include "gui/analysis/DoubletPanel.h"

#include "analysis/AnalysisMessages.h"
#include "analysis/DoubletCheck.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zitavo {

DoubletPanel::DoubletPanel(DoubletCheck &check, QWidget *parent)
    : QGroupBox(AnalysisMessages::doubletCaption, parent), m_doublets(check)
{
    setObjectName(QStringLiteral("doublet_frame"));
    // A child widget paints no background by default, so the form beneath would show through.
    setAutoFillBackground(true);

    auto *prompt = new QLabel(AnalysisMessages::doubletPrompt, this);
    prompt->setWordWrap(true);
    auto *layout = new QGridLayout(this);
    layout->addWidget(prompt, 0, 0, 1, 2);
    // m_boxes has six places and is indexed unchecked below, so kBoxCount must not exceed six.
    for (int i = 0; i < DoubletKey::kBoxCount; ++i) {
        auto *box = new QCheckBox(AnalysisMessages::doubletBoxCaptions.at(i), this);
        box->setObjectName(QStringLiteral("Check3D5"));
        box->setProperty("index", i);
        // Set before connecting, so that loading the state does not write it back to the check.
        box->setChecked(m_doublets.isBoxChecked(i));
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { m_doublets.setBoxChecked(i, on); });
        m_boxes[size_t(i)] = box;
        // Two columns: Authors, Title, Source on the left; Issue, Year, Page on the right.
        layout->addWidget(box, 1 + i % 3, i / 3);
    }
    m_check = new QPushButton(AnalysisMessages::checkDoubletsButton, this);
    m_check->setObjectName(QStringLiteral("Command16"));
    m_cancel = new QPushButton(AnalysisMessages::cancelButton, this);
    m_cancel->setObjectName(QStringLiteral("Command17"));
    layout->addWidget(m_check, 4, 0);
    layout->addWidget(m_cancel, 4, 1);
    // The empty row 5 and column 2 take the spare space, keeping the contents at the top left.
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(2, 1);

    // setChecked emits toggled only on a real change, so the echo of a user's click stops here.
    connect(&m_doublets, &DoubletCheck::boxCheckedChanged, this,
            [this](int index, bool on) { m_boxes.at(size_t(index))->setChecked(on); });
    connect(&m_doublets, &DoubletCheck::panelVisibleChanged, this, [this](bool visible) {
        setVisible(visible);
        if (visible) {
            raise();
            m_check->setFocus();
        }
    });
    connect(m_check, &QPushButton::clicked, &m_doublets, &DoubletCheck::checkDoublets);
    connect(m_cancel, &QPushButton::clicked, &m_doublets, &DoubletCheck::hidePanel);
    // The signal reports later changes only, so the starting state is read once.
    setVisible(m_doublets.isPanelVisible());
}

} // namespace zitavo
