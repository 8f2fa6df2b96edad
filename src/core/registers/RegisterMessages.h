#pragma once

#include "base/ProgramTitle.h"

#include <QString>

namespace zitavo::registermessages {

// The words of the registers: message boxes, dialog titles and filters, info-line texts.

inline const QString kSaveQuestion = QStringLiteral("Keyword/Source-Register has been changed - Save changes ?");
inline const QString kSaveQuestionTitle = QStringLiteral("Keyword/Source-Register");

inline const QString kLoadingKeywords = QStringLiteral("Loading keywords...");
inline const QString kKeywordRegisterNotFound = QStringLiteral("Keyword-Register not found.");
inline const QString kSourceRegisterNotFound = QStringLiteral("Source-Register not found.");
// %1: the register file's path.
inline const QString kKeywordRegisterNoText =
    QStringLiteral("Keyword-Register is no text file and was not loaded:\n%1");
inline const QString kSourceRegisterNoText = QStringLiteral("Source-Register is no text file and was not loaded:\n%1");
// %1: path and reason.
inline const QString kKeywordRegisterNotSaved = QStringLiteral("Keyword-Register could not be saved:\n%1");
inline const QString kSourceRegisterNotSaved = QStringLiteral("Source-Register could not be saved:\n%1");

inline const QString kRefreshRegister = QStringLiteral("Refresh current Register.");
inline const QString kRefreshingSources = QStringLiteral("Refreshing sources...");
inline const QString kRefreshingKeywords = QStringLiteral("Refreshing keywords...");
inline const QString kTruncated = QStringLiteral("To much words. Operation truncated.");

inline const QString kSaveRegisterTitle = QStringLiteral("Save Register");
inline const QString kLoadRegisterTitle = QStringLiteral("Load Register");
inline const QString kSourceFilter = QStringLiteral("All Files (*.*)|*.*|Sources (*.src)|*.src");
inline const QString kKeywordFilter = QStringLiteral("All Files (*.*)|*.*|Keywords (*.key)|*.key");
// %1: path and reason.
inline const QString kListNotWritten = QStringLiteral("The register could not be written:\n%1");
inline const QString kListNotRead = QStringLiteral("The register could not be read:\n%1");
inline const QString kListNoText = QStringLiteral("This is no text file; the register was not changed:\n%1");

// The result lists ("Hits", "Found", "Out") written to a text file.
inline const QString kResultListFilter = QStringLiteral("All Files (*.*)|*.*|ASCII-File (*.txt)|*.txt");
// %1: path and reason.
inline const QString kResultListNotWritten = QStringLiteral("The list could not be written:\n%1");

} // namespace zitavo::registermessages
