#pragma once

#include "library/LiteratureRecord.h"
#include "library/SqliteDatabase.h"

#include <QString>
#include <functional>

namespace zitavo {

// The optional search index of a library: an FTS5 table with the trigram tokenizer over the text
// fields of Literature but the abstract (the texts stay in Literature only; the abstracts would
// make the index several times larger and slower to build), kept in step by triggers in the
// same transactions as the records. It is built in chunks of records in ascending PNum; the
// triggers keep the part built so far in step, so the build can run while records change, and
// the index answers searches only once it reaches the end of the table.
class SearchIndex {
public:
    // The table, its triggers and the property that says how far the build has come.
    static constexpr const char *kTable = "SearchIndex";

    // The term of the index that every record with a NUL in a field of the index holds (the
    // index reads no text behind a NUL): a search through the index takes those records as
    // candidates whatever its trigrams.
    static constexpr const char *kNulMark = "\"\x01\x01\x01\"";

    // Whether the index holds the texts of this field.
    static bool covers(Field field) { return field != Field::Abstract; }

    // Whether the library holds the index (complete or still being built).
    static bool exists(const SqliteDatabase &db);
    // Whether the index is complete: only then may a search read candidates from it.
    static bool isReady(const SqliteDatabase &db);

    enum class Result { Built, Stopped, Failed };
    // How long a chunk of the build may take before step is asked again (ms): short where a
    // window must stay alive, long for the batch tool, whose fewer and larger chunks write fewer
    // and larger segments of the index (a build about a fifth faster at a million records).
    static constexpr int kWindowChunkTime = 150;
    static constexpr int kBatchChunkTime = 3000;
    // Builds the index, or finishes a build that stopped, in chunks written in the caller's
    // transaction (if any). Before each chunk, step(percent) is asked whether to go on.
    static Result build(SqliteDatabase &db, const std::function<bool(int percent)> &step, QString *error = nullptr,
                        int chunkTime = kWindowChunkTime);
    // Bulk writes: from here on the triggers leave the records after the highest number now
    // (in `after`) to indexNewRecords, which indexes them in one statement and marks the index
    // complete again; call both in the same transaction. False (nothing changed) without a
    // complete index.
    static bool deferNewRecords(SqliteDatabase &db, qint64 &after);
    static bool indexNewRecords(SqliteDatabase &db, qint64 after, QString *error = nullptr);
    // Removes the index and its triggers; a library without one is left as it is.
    static bool drop(SqliteDatabase &db, QString *error = nullptr);
    // The bytes the index takes in the file.
    static qint64 sizeInBytes(const SqliteDatabase &db);
};

} // namespace zitavo
