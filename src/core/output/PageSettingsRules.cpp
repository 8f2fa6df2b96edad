/*
 * Applies the page box rules to settings handed in by the caller and turns their texts into layout
 * numbers. Nothing is remembered between calls: a rule that corrects a setting writes a new text
 * into pageTexts, and the calculations read the texts back through value(). Functions that index
 * pageTexts first bring it to its full length.
 */
#include "output/PageSettingsRules.h"

#include "output/OutputMessages.h"
#include "base/UserPort.h"

#include <algorithm>
#include <cmath>

namespace zitavo {

int PageSettingsRules::keyReleased(PrinterSettings &settings, int box, int caret)
{
    // A short list is filled up with empty texts, which keeps the indexing below in range.
    settings.pageTexts.resize(kPageSettingCount);
    if (box < 0 || box >= kPageSettingCount)
        return caret;
    // leadingNumber stops at a comma, so "2,5" would count as 2. One character replaces one, so
    // the caret position still fits.
    settings.pageTexts[box].replace(u',', u'.');
    return int(std::clamp<qsizetype>(caret, 0, settings.pageTexts[box].size()));
}

bool PageSettingsRules::boxLeft(PrinterSettings &settings)
{
    settings.pageTexts.resize(kPageSettingCount);
    // An empty box reads as 0 and is corrected too, while exactly 0.5 stays.
    if (settings.value(PageSetting::RowSpace) >= 0.5)
        return false;
    settings.pageTexts[int(PageSetting::RowSpace)] = QStringLiteral("0.5");
    return true;
}

bool PageSettingsRules::checkMargins(PrinterSettings &settings, double printableWidth, double printableHeight,
                                     MessagePort &port)
{
    settings.pageTexts.resize(kPageSettingCount);
    auto resetPair = [&](PageSetting a, PageSetting b) {
        port.message(OutputMessages::marginOutOfSpace, programTitle, Buttons::Ok);
        settings.pageTexts[int(a)] = QStringLiteral("2");
        settings.pageTexts[int(b)] = QStringLiteral("2");
        return false;
    };
    // Margins that use up the height exactly still pass. The return means one message and one pair
    // per call, so a bad Left and Right pair waits for the next check.
    if (printableHeight - settings.value(PageSetting::Bottom) - settings.value(PageSetting::Top) < 0)
        return resetPair(PageSetting::Top, PageSetting::Bottom);
    if (printableWidth - settings.value(PageSetting::Right) - settings.value(PageSetting::Left) < 0)
        return resetPair(PageSetting::Left, PageSetting::Right);
    return true;
}

QString PageSettingsRules::cutToOneDecimal(double value)
{
    // The small allowance keeps 19.9, stored as 19.8999..., from being cut to 19.8.
    const double tenths = std::trunc(value * 10 + (value < 0 ? -1e-9 : 1e-9));
    // 19.87 becomes 198 tenths and "19.8", while 20.04 becomes 200 tenths and "20" without a
    // decimal.
    const QString text = QString::number(tenths / 10, 'f', std::fmod(tenths, 10) == 0 ? 0 : 1);
    return value >= 0 ? QLatin1Char(' ') + text : text;
}

QString PageSettingsRules::previewCaption(double printableWidth, double printableHeight)
{
    return OutputMessages::previewCaption + cutToOneDecimal(printableWidth) + QStringLiteral(" x") +
           cutToOneDecimal(printableHeight) + QStringLiteral(" cm");
}

WrapFrame PageSettingsRules::frame(const PrinterSettings &settings, double printableWidth, double printableHeight,
                                   double letterHeight, WrapMode mode)
{
    WrapFrame f;
    f.top = settings.value(PageSetting::Top);
    if (mode == WrapMode::Print)
        f.top += settings.value(PageSetting::FormFeed);
    f.left = settings.value(PageSetting::Left);
    f.width = printableWidth - settings.value(PageSetting::Right) - f.left;
    // A position measured from the top, not a margin: 28.3 high with a Bottom of 2.5 gives 25.8.
    f.bottom = printableHeight - settings.value(PageSetting::Bottom);
    f.letterHeight = letterHeight;
    f.lineStep = letterHeight * settings.value(PageSetting::RowSpace);
    return f;
}

} // namespace zitavo
