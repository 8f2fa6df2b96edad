#pragma once

#include <QString>

namespace zitavo {

class SqliteDatabase;

// The library file on disk: a SQLite database marked with our application id that holds
// the table Literature, its index PrimaryKey and the locale string of the library.
class LibraryFile {
public:
    static constexpr int kApplicationId = 0x5A495456; // "ZITV"
    static const QString &localeString();             // ";LANGID=0x0809;CP=1252;COUNTRY=0"

    // Creates a new library file. Refuses a path where a file already exists, so that an
    // existing file and its registers are never altered. Nothing is left behind on failure.
    static bool create(const QString &path, QString *error);
    // Defines the table, its index and the library's properties in an open, empty database.
    static bool createLiteratureTable(SqliteDatabase &db, QString *error);
    // True when the file starts with the SQLite header (checked before SQLite touches it).
    static bool hasDatabaseHeader(const QString &path);
    // True when the open database holds the table Literature with exactly our ten columns.
    static bool hasLiteratureTable(SqliteDatabase &db);
    // Writes a compacted copy of the library to target through a temporary file, which
    // replaces the target only when it is complete.
    static bool compact(const QString &source, const QString &target, QString *error);
};

} // namespace zitavo
