#pragma once

#include "library/LiteratureRecord.h"

#include <QObject>

namespace zitavo {

// The record form as a core object: the nine texts of the current record, its number for
// the record panel, and the changed flag. The store fills it; users and the program edit
// it; the GUI's boxes are bound to it both ways.
class RecordForm : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString text(Field field) const { return m_record[field]; }
    // An edit: the form counts as changed while some text differs from what was loaded, so a
    // text typed and then taken back to the stored one is no change.
    void setText(Field field, const QString &text);
    const LiteratureRecord &record() const { return m_record; }

    bool isChanged() const { return m_changed; }
    // After a save: what the form shows is now what is stored.
    void setChanged(bool changed);

    // The number shown in the record panel; 0 when no stored record is shown.
    qint32 recordNumber() const { return m_record.pnum; }
    // Text of the record panel: the number with its leading blank, empty without a record.
    QString recordPanelText() const;

    // Shows a record without marking the form changed.
    void load(const LiteratureRecord &record);
    void clear();

signals:
    void textChanged(zitavo::Field field, const QString &text);
    void recordNumberChanged(qint32 pnum);

private:
    LiteratureRecord m_record;
    LiteratureRecord m_stored;
    bool m_changed = false;
};

} // namespace zitavo
