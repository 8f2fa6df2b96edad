#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zitavo {

// The page settings boxes of the print panel, in their order in the file and on the panel.
enum class PageSetting { FormFeed, Top, Left, Right, Bottom, RowSpace };
constexpr int kPageSettingCount = 6;

// The printer settings kept in the format file: the index of the printer font in the sorted
// font list (-1 for none) and the six page texts exactly as the user typed them.
struct PrinterSettings {
    int fontIndex = -1;
    QStringList pageTexts = defaultPageTexts();

    // "FormFeed", "Top", "Left", "Right", "Bottom", "RowSpace".
    static const QStringList &labels();
    // "2", "2.5", "2.5", "2.5", "2.5", "1".
    static const QStringList &defaultPageTexts();

    QString text(PageSetting s) const { return pageTexts.value(int(s)); }
    // The setting in centimetres (RowSpace: a factor).
    double value(PageSetting s) const { return leadingNumber(text(s)); }

    // The leading number of a text with a point as decimal sign; 0 when it has none.
    static double leadingNumber(QStringView text);
    // The font to select for a stored index: the index itself when it is a position of the
    // list (-1, no selection, included), otherwise the second entry, or the only one, or none.
    static int resolveFontIndex(int storedIndex, int fontCount);

    bool operator==(const PrinterSettings &o) const { return fontIndex == o.fontIndex && pageTexts == o.pageTexts; }
};

} // namespace zitavo
