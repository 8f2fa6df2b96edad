#pragma once

#include "base/ProgramTitle.h"

#include <QString>
#include <QStringList>

namespace zitavo::AnalysisMessages {

// The words of the doublet check and the statistics report.
// Doublet panel
inline const QString doubletCaption = QStringLiteral("Checking Doublets");
inline const QString doubletPrompt = QStringLiteral("Select fields or combination of fields to check:");
inline const QStringList doubletBoxCaptions{QStringLiteral("Authors"), QStringLiteral("Title"),
                                            QStringLiteral("Source"),  QStringLiteral("Issue"),
                                            QStringLiteral("Year"),    QStringLiteral("Page")};
inline const QString checkDoubletsButton = QStringLiteral("Check Doublets");
inline const QString cancelButton = QStringLiteral("Cancel");

// The end of a check: the group count, written with a leading blank, before doubletCountSuffix.
inline const QString doubletCountTitle = QStringLiteral("Hey!");
inline const QString doubletCountSuffix = QStringLiteral(" records might be doublets");

// Statistics report: the line heads (TAB follows each) and the words behind the numbers.
inline const QString fileLine = QStringLiteral("File");
inline const QString statusLine = QStringLiteral("Status");
inline const QString sizeLine = QStringLiteral("Size");
inline const QString recordsLine = QStringLiteral("Records");
inline const QString bytesSuffix = QStringLiteral(" bytes");
inline const QString recordsSuffix = QStringLiteral(" records");
inline const QString keywordsSuffix = QStringLiteral(" keywords");
inline const QString sourcesSuffix = QStringLiteral(" sources");
inline const QString foundSuffix = QStringLiteral(" records found");
inline const QString hitsSuffix = QStringLiteral(" 'hit'-records");

// File status by attribute value (read-only 1, hidden 2, system 4).
inline const QStringList fileStatusTexts{QStringLiteral("Normal"),
                                         QStringLiteral("Read-Only"),
                                         QStringLiteral("Hidden"),
                                         QStringLiteral("Hidden and Read-Only"),
                                         QStringLiteral("System"),
                                         QStringLiteral("Read-Only and System"),
                                         QStringLiteral("Hidden and System"),
                                         QStringLiteral("Read-Only, Hidden, and System")};

// The chart of the statistics and its export.
inline const QString chartYearsTitle = QStringLiteral("Records per Year");
inline const QString chartSourcesTitle = QStringLiteral("Most Frequent Sources");
inline const QString chartKeywordsTitle = QStringLiteral("Most Frequent Keywords");
inline const QString chartExportTitle = QStringLiteral("Export Chart");
inline const QString chartPngFilter = QStringLiteral("PNG Images (*.png)|*.png|All Files (*.*)|*.*");
inline const QString chartSvgFilter = QStringLiteral("SVG Drawings (*.svg)|*.svg|All Files (*.*)|*.*");
inline const QStringList chartFileNames{QStringLiteral("years"), QStringLiteral("sources"), QStringLiteral("keywords")};
inline const QString chartExportFailed = QStringLiteral("The chart could not be written to %1.");
inline const QString chartExportFailedTitle = QStringLiteral("Error");

} // namespace zitavo::AnalysisMessages
