#pragma once

// Shared by the search tests: a library in a temporary folder, bound to a store, with the
// editor, status, scripted port and search controller that the program wires together.

#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/LibraryFile.h"
#include "library/RecordEditor.h"
#include "library/RecordStore.h"
#include "search/SearchController.h"

#include <QTemporaryDir>
#include <memory>

namespace zitavo::test {

struct SearchFixture {
    QTemporaryDir dir;
    ScriptedPort port;
    StatusModel status;
    RecordStore store;
    RecordEditor editor{store, status, port};
    SearchController search{store, editor, status, port};

    // A new library with the records (their PNums are 1, 2, ...), bound, first record current.
    // The found list's text of a record is its title.
    bool open(const QList<LiteratureRecord> &records)
    {
        const QString path = dir.filePath(QStringLiteral("search.mdb"));
        if (!LibraryFile::create(path, nullptr) || !store.bind(path))
            return false;
        {
            RecordStore::Batch batch(store);
            for (const LiteratureRecord &r : records)
                if (store.insertRecord(r) <= 0)
                    return false;
        }
        search.setCitationSource([this] { return store.form().text(Field::Title); });
        return store.refresh();
    }

    // What the library holds now, read past the form.
    QString stored(qint32 pnum, Field field) const
    {
        LiteratureRecord r;
        return store.readRecord(pnum, r) ? r[field] : QStringLiteral("<missing>");
    }

    void choose(const QStringList &fields, const QString &text, bool inclusive = true)
    {
        search.window().setSelectedFields(fields);
        search.window().setSearchText(text);
        search.window().setInclusive(inclusive);
    }
};

inline LiteratureRecord record(const QString &title, const QString &keywords = QString(),
                               const QString &abstract = QString())
{
    LiteratureRecord r;
    r[Field::Title] = title;
    r[Field::Keywords] = keywords;
    r[Field::Abstract] = abstract;
    return r;
}

} // namespace zitavo::test
