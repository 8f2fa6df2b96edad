/*
 * Gives the register code its user-visible texts as shared constants; a text holding %1 is a
 * pattern that the caller completes with arg() before showing it.
 */
#pragma once

#include "base/ProgramTitle.h"

#include <QString>

namespace zitavo::RegisterMessages {

// The words of the registers: message boxes, dialog titles and filters, info-line texts.

inline const QString saveQuestion = QStringLiteral("Keyword/Source-Register has been changed - Save changes ?");
inline const QString saveQuestionTitle = QStringLiteral("Keyword/Source-Register");

// Set only when the keyword register loads; the source register loads without an info text of its
// own.
inline const QString loadingKeywords = QStringLiteral("Loading keywords...");
// Covers each failed load other than "no text file", so also a file that exists but cannot be
// read.
inline const QString keywordRegisterNotFound = QStringLiteral("Keyword-Register not found.");
inline const QString sourceRegisterNotFound = QStringLiteral("Source-Register not found.");
// %1: the register file's path.
inline const QString keywordRegisterNoText = QStringLiteral("Keyword-Register is no text file and was not loaded:\n%1");
inline const QString sourceRegisterNoText = QStringLiteral("Source-Register is no text file and was not loaded:\n%1");
// %1: path and reason.
inline const QString keywordRegisterNotSaved = QStringLiteral("Keyword-Register could not be saved:\n%1");
inline const QString sourceRegisterNotSaved = QStringLiteral("Source-Register could not be saved:\n%1");

// Stands while a rebuild moves to the last record; one of the two texts below replaces it before
// the scan.
inline const QString refreshRegister = QStringLiteral("Refresh current Register.");
// A rebuild names only its first kind, so refreshing both registers shows the keywords text.
inline const QString refreshingSources = QStringLiteral("Refreshing sources...");
inline const QString refreshingKeywords = QStringLiteral("Refreshing keywords...");
// Ends a rebuild whose set grew too long, but also one whose record move or field scan failed.
inline const QString truncated = QStringLiteral("To much words. Operation truncated.");

inline const QString saveRegisterTitle = QStringLiteral("Save Register");
inline const QString loadRegisterTitle = QStringLiteral("Load Register");
// Caption and pattern alternate, split by "|"; the register's own pattern must stay the second
// pair, since registerDialog picks it by position.
inline const QString sourceFilter = QStringLiteral("All Files (*.*)|*.*|Sources (*.src)|*.src");
inline const QString keywordFilter = QStringLiteral("All Files (*.*)|*.*|Keywords (*.key)|*.key");
// %1: path and reason.
inline const QString listNotWritten = QStringLiteral("The register could not be written:\n%1");
inline const QString listNotRead = QStringLiteral("The register could not be read:\n%1");
// %1: the path alone.
inline const QString listNoText = QStringLiteral("This is no text file; the register was not changed:\n%1");

// The result lists ("Hits", "Found", "Out") written to a text file.
inline const QString resultListFilter = QStringLiteral("All Files (*.*)|*.*|ASCII-File (*.txt)|*.txt");
// %1: path and reason.
inline const QString resultListNotWritten = QStringLiteral("The list could not be written:\n%1");

} // namespace zitavo::RegisterMessages
