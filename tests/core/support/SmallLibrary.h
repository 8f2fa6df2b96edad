#pragma once

#include "library/LibraryFile.h"
#include "library/LiteratureRecord.h"
#include "library/RecordStore.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <utility>

namespace zitavo::test {

// A record with the fields given, the others empty.
inline LiteratureRecord recordWith(std::initializer_list<std::pair<Field, const char *>> fields)
{
    LiteratureRecord record;
    for (const auto &[field, text] : fields)
        record[field] = QString::fromUtf8(text);
    return record;
}

// Three articles of one journal issue by different authors and years, as the tests of citations
// and result lists cite them: numbers 1 "On sand" (Smith and Miller, 1994), 2 "On rock" (Jones,
// 2001), 3 "On clay" (Adams, 2010).
inline QList<LiteratureRecord> threeArticles()
{
    QList<LiteratureRecord> records;
    const char *const rows[][3] = {{"Smith, J., Miller, A.B.", "On sand", "1994"},
                                   {"Jones, C.", "On rock", "2001"},
                                   {"Adams, D.", "On clay", "2010"}};
    for (const auto &row : rows)
        records.append(recordWith({{Field::Author, row[0]},
                                   {Field::Title, row[1]},
                                   {Field::Source, "Journal of Geology"},
                                   {Field::Year, row[2]},
                                   {Field::Issue, "39(10)"},
                                   {Field::Page, "101-110"}}));
    return records;
}

// A new library file "lib.mdb" in a folder of its own, holding records under the numbers 1, 2, ...
// in their order, with a store bound to it and its record set read. Both are null when the file
// could not be made; the folder goes with the object.
struct SmallLibrary {
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    std::unique_ptr<RecordStore> store;

    explicit SmallLibrary(const QList<LiteratureRecord> &records)
    {
        const QString path = dir->filePath(QStringLiteral("lib.mdb"));
        auto bound = std::make_unique<RecordStore>();
        if (!LibraryFile::create(path, nullptr) || !bound->bind(path))
            return;
        qint32 expected = 0;
        for (const LiteratureRecord &record : records)
            if (bound->insertRecord(record) != ++expected)
                return;
        if (bound->refresh())
            store = std::move(bound);
    }
};

} // namespace zitavo::test
