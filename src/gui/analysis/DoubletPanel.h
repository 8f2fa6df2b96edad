#pragma once

#include <QGroupBox>
#include <array>

class QCheckBox;
class QPushButton;

namespace zitavo {

class DoubletCheck;

// The doublet panel `doublet_frame` ("Checking Doublets"): the six field boxes `Check3D5`
// bound to the check's box states, `Command16` "Check Doublets" and `Command17` "Cancel".
// It covers the record form while shown and comes to the front when the check shows it.
class DoubletPanel : public QGroupBox {
    Q_OBJECT
public:
    DoubletPanel(DoubletCheck &check, QWidget *parent);

    QCheckBox *box(int index) const { return m_boxes.at(size_t(index)); }
    QPushButton *checkButton() const { return m_check; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    DoubletCheck &m_doublets;
    std::array<QCheckBox *, 6> m_boxes{};
    QPushButton *m_check;
    QPushButton *m_cancel;
};

} // namespace zitavo
