#pragma once

#include <QString>
#include <QStringView>

namespace zitavo {

class RecordForm;

// The four lists of the register panel that a drag can start in.
enum class DragList { None, KeyRegister, SourceRegister, HitRegister, FoundRegister };

// The state of a drag out of the register panel: the drag text (what the keyword and source
// registers carry to the record form and the search window) and whether the drag is valid (set
// when a drag starts, cleared by the save check of the record form), with the drop rules on the
// fields.
class RegisterDrag {
public:
    // The list's object name ("key_register", ...) and back; None for any other name.
    static QString listName(DragList list);
    static DragList listFromName(QStringView name);

    const QString &dragText() const { return m_dragText; }
    bool dragValid() const { return m_dragValid; }
    void clearDragValid() { m_dragValid = false; }

    // A mouse button went down on an entry of a list: the drag is valid again; the source
    // register's entry becomes the drag text, the keyword register's too, or with Ctrl held it is
    // collected behind "; ". The hit and found lists leave the drag text alone.
    void pressEntry(DragList list, const QString &entry, bool ctrlHeld);

    // The keywords box after a drop: the old text, "; " and the drag text, or the drag text
    // alone when the box was empty.
    static QString keywordsAfterDrop(const QString &keywords, const QString &dragText);
    // Drops on the record form: edits of the record, saved later by the save rules.
    void dropOnKeywords(RecordForm &form) const;
    void dropOnSource(RecordForm &form) const;
    // A double-click or Enter on an entry of the keyword or source register puts it into its
    // field as a drop of that entry would; the other lists put nothing anywhere.
    static void insertEntry(DragList list, const QString &entry, RecordForm &form);

private:
    QString m_dragText;
    bool m_dragValid = false;
};

} // namespace zitavo
