#pragma once

#include "base/ProgramTitle.h"

#include <QString>
#include <QStringList>

namespace zitavo::SearchMessages {

// The words of the search window, the search, the filter and the replace.
inline const QString sorryTitle = QStringLiteral("Sorry!");

// Messages
inline const QString noFieldChosen = QStringLiteral("You did not choose the field to search!");
inline const QString noMatchingRecordFound = QStringLiteral("No matching record found.");
inline const QString noMatchingRecord = QStringLiteral("No matching record.");
inline const QString searchFailed =
    QStringLiteral("An error occured during the 'search'-procedure. Do not use the following characters: ' [ ]");
inline const QString replaceFailed =
    QStringLiteral("An error occured during the 'replace'-procedure. Do not use the following characters: ' [ ]");
// An empty search text would be found at every position of every field.
inline const QString emptyReplaceText =
    QStringLiteral("Please type the text to be replaced: an empty search text can't be replaced.");

// The search index ("Speed up search"); %1 is the room it takes in megabytes.
inline const QString speedUpSearchMenu = QStringLiteral("Speed up search");
inline const QString indexBuilt =
    QStringLiteral("Searches are faster now. The search index takes %1 MB in the library file.");
inline const QString indexThere =
    QStringLiteral("The search index is there already. It takes %1 MB in the library file.");
inline const QString indexStopped = QStringLiteral(
    "The search index is not complete: searches read every record until \"Speed up search\" finishes it.");
inline const QString indexFailed = QStringLiteral("The search index could not be built: %1");

// Filter state
inline const QString filterOff = QStringLiteral("Filter is OFF");
inline const QString filterOnPrefix = QStringLiteral("# ");
inline const QString filterLabelOff = QStringLiteral("OFF");
inline const QString filterLabelOn = QStringLiteral("ON");

// Window captions; the replace shows the found count, written with a leading blank, before foundSuffix.
inline const QString searchCaption = QStringLiteral("Search for...");
inline const QString replaceCaption = QStringLiteral("Replace...by...");
inline const QString foundSuffix = QStringLiteral(" found.");

// Controls and menu entries
inline const QString searchNowButton = QStringLiteral("Search now");
inline const QString replaceModeButton = QStringLiteral("Replace");
inline const QString searchModeButton = QStringLiteral("Search");
inline const QString replaceNowButton = QStringLiteral("Replace now");
inline const QString replaceAllButton = QStringLiteral("Replace all");
inline const QString inclusiveSearchCheck = QStringLiteral("inclusive search");
inline const QString askBeforeSavingCheck = QStringLiteral("Ask befor saving");
inline const QString caseSensitiveCheck = QStringLiteral("case sensitive");
inline const QString searchMenuEntry = QStringLiteral("Search/Filter...");
inline const QString replaceMenuEntry = QStringLiteral("Replace...");

// The items of the field list, in list order.
inline const QStringList fieldListItems{
    QStringLiteral("Author"),   QStringLiteral("Title"),    QStringLiteral("Source"),
    QStringLiteral("Keywords"), QStringLiteral("Abstract"), QStringLiteral("Page"),
    QStringLiteral("Issue"),    QStringLiteral("Year"),     QStringLiteral("Storage")};

} // namespace zitavo::SearchMessages
