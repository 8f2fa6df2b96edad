/*
 * Holds the fixed English texts shown around library files, record editing and undo: dialog
 * titles, file filters, questions, progress lines and refusals. There is no logic here; the
 * constants are inline, so the source files that include the header share one definition of each.
 * Texts with the marker %1 are templates and need arg() before they are shown.
 */
#pragma once

#include "base/ProgramTitle.h"

#include <QString>

namespace zitavo::LibraryMessages {

// The words of the library commands and of record editing.
inline const QString newDatabaseTitle = QStringLiteral("New Database");
// Label and pattern alternate between bars, so this string holds two pairs; an added entry needs
// both parts.
inline const QString newDatabaseFilter = QStringLiteral("All Files (*.*)|*.*|Library Files (*.mdb)|*.mdb");
inline const QString openDatabaseTitle = QStringLiteral("Open Database");
inline const QString databaseFilter = QStringLiteral("All Files (*.*)|*.*|Library Database (*.mdb)|*.mdb");
inline const QString renameOldTitle = QStringLiteral("Select Name of Database");
inline const QString renameNewTitle = QStringLiteral("Select new Name for Database");
inline const QString killTitle = QStringLiteral("Select Name of Database to kill");
inline const QString noProperDatabase = QStringLiteral("This seems to be no proper Zitavo-database.");
// The three-letter extension suits LibraryCommands::compactTargetPath, which swaps the last three
// characters: "noname.mdb" gives "noname.bak".
inline const QString nonameDatabase = QStringLiteral("noname.mdb");
inline const QString loadingDatabase = QStringLiteral("Loading database...");
inline const QString compactingDatabase = QStringLiteral("Compacting database...");
inline const QString cantRename = QStringLiteral("The database can't be renamed.");
// %1: the library file about to be deleted.
inline const QString killQuestion = QStringLiteral("Really killing Database %1 ???");
inline const QString cantKill = QStringLiteral("The database can't be killed.");
// Adjacent literals join without a separator, so the blank that ends the first piece must stay.
inline const QString killOpenLibrary =
    QStringLiteral("This file is the library that is open now. Deleting it would lose the work of this session; "
                   "close it first.");
// Agrees with LibraryFile::create, which refuses an existing path before it opens anything.
inline const QString createExists =
    QStringLiteral("The library can't be created: a file of this name exists already. It was left unchanged.");
inline const QString createFailed = QStringLiteral("The library can't be created.");
// The promise about the older copy rests on LibraryFile::compact, which writes to a temporary file
// and touches the target only by the final rename.
inline const QString compactFailed = QStringLiteral("The compacted copy could not be written; an older copy was kept.");
inline const QString saveChanges = QStringLiteral("Save changes ?");
inline const QString reallyDelete = QStringLiteral("Really deleting Record ???");
inline const QString noRecord = QStringLiteral("No record available with the specified parameters!");
inline const QString errorTitle = QStringLiteral("Error");
// Ends in a colon, leaving room for the reason to follow.
inline const QString saveFailed = QStringLiteral("The record could not be saved:");
// Quotes a command by its label, so a change of that label must be repeated here.
inline const QString noRecordToEdit =
    QStringLiteral("No current record: the boxes take no typing. \"Add new Record\" begins one.");
inline const QString readOnlyLibrary =
    QStringLiteral("This library is read-only: records can't be changed, and so changes can't be undone.");
inline const QString historyDamaged =
    QStringLiteral("The undo history of this library is damaged or of an unknown layout. It is left as it is; "
                   "the records can be used, but changes can't be undone.");
// %1: the record that was changed after the step.
inline const QString undoConflict =
    QStringLiteral("Record %1 was changed after this step. Undo the newer changes first; nothing was changed.");
inline const QString undo = QStringLiteral("Undo");
inline const QString redo = QStringLiteral("Redo");
inline const QString nothingToUndo = QStringLiteral("There is nothing to undo.");
inline const QString nothingToRedo = QStringLiteral("There is nothing to redo.");
inline const QString askBreak = QStringLiteral("Do you want to break ?");

} // namespace zitavo::LibraryMessages
