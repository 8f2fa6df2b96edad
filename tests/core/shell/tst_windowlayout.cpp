/*
 * Checks the arithmetic that places the main window's elements, without opening a window.
 * WindowLayout::layout() turns a LayoutInput into a LayoutResult, whose elements carry just the
 * values the pass sets; the rest stay empty and keep what the element had. The splitter ratio runs
 * in a loop: a pass or a drag yields a ratio, and the caller feeds it into the next input. With
 * inner width W the handle stands at x = W / ratio and the register panel starts at R = x + 132.
 * Label clicks and the table of form boxes are tested beside it.
 */
#include "library/RecordFormBoxes.h"
#include "shell/WindowLayout.h"

#include <QtTest>

using namespace zitavo;

namespace {

// The start-up window: 7900 x 6040 outside, 7800 wide inside, a record form 4480 high.
LayoutInput startInput()
{
    // Values not set here keep the defaults of LayoutInput, among them the splitter ratio 1.5 that
    // the expected numbers rest on.
    LayoutInput in;
    in.innerWidth = 7800;
    in.outerWidth = 7900;
    in.outerHeight = 6040;
    in.formHeight = 4480;
    in.registerPanelHeight = 4480;
    return in;
}

// "left,top,width,height" with "-" for a value the pass leaves alone.
QString describe(const ElementGeometry *e)
{
    // find() gives null for an element the pass has no entry for, which is how a row of the table
    // can expect "untouched".
    if (!e)
        return QStringLiteral("untouched");
    auto part = [](const std::optional<int> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    return part(e->left) + u',' + part(e->top) + u',' + part(e->width) + u',' + part(e->height);
}

} // namespace

class TstWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void recordFormBoxes_data();
    void recordFormBoxes();
    void startLayout_data();
    void startLayout();
    void issueRowAbuts();
    void minimumOuterSize();
    void splitterStops_data();
    void splitterStops();
    void dragHandle_data();
    void dragHandle();
    void narrowRegisterPanelKeepsLists();
    void resizeKeepsShare();
    void pixelSnappingStopsCreep();
    void minimizedOnlyMinimizesSearchWindow();
    void maximizeAndNormalize();
    void oneLineFieldsDoNothing_data();
    void oneLineFieldsDoNothing();
    void badInputStaysSane();
};

// One row per element, with index -1 for an element that is not part of an indexed group. The
// boxes are 20 lower than their label panels (560 and 540, 322 and 302), the wide boxes are R -
// 410 = 4922 wide, and the register lists are 150 narrower and 1000 lower than their panel (2468
// and 2318, 4480 and 3480).
void TstWindowLayout::startLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("geometry");
    // x = 7800 / 1.5 = 5200, R = 5332; row height 4480 / 16 * 2 = 560; Issue row cells
    // (5332 - 410 - 3*348) / 4 = 969, so that the row ends inside the form, where the wide boxes end.
    const QList<std::tuple<const char *, int, const char *>> rows = {
        {"Picture3", -1, "5200,-,-,-"},
        {"fields_panel", -1, "-,-,5332,4480"},
        {"register_panel", -1, "5332,-,2468,4480"},
        {"out_text", -1, "-,-,2318,3480"},
        {"hit_register", -1, "-,-,2318,3480"},
        {"found_register", -1, "-,-,2318,3480"},
        {"source_register", -1, "-,-,2318,3480"},
        {"key_register", -1, "-,-,2318,3480"},
        {"Data1", -1, "-,-,5332,-"},
        {"Panel3D1", 0, "-,252,-,560"},
        {"Title_text", -1, "-,252,4922,540"},
        {"Panel3D1", 1, "-,812,-,560"},
        {"Author_text", -1, "-,812,4922,540"},
        {"Panel3D1", 2, "-,1372,-,560"},
        {"source_Text", -1, "-,1372,4922,540"},
        {"Panel3D1", 4, "-,1932,-,322"},
        {"Issue_Text", -1, "-,1932,969,302"},
        {"Panel3D1", 7, "1317,1932,-,322"},
        {"Year_text", -1, "1665,1932,969,302"},
        {"Panel3D1", 8, "2634,1932,-,322"},
        {"page_Text", -1, "2982,1932,969,302"},
        {"Panel3D1", 9, "3951,1932,-,322"},
        {"storage_text", -1, "4299,1932,969,302"},
        {"Panel3D1", 3, "-,2254,-,560"},
        {"keywords_Text", -1, "-,2254,4922,540"},
        // The abstract fills the rest: 4480 - 4 * 560 - 322 - 252 = 1666, ending at 4480.
        {"Panel3D1", 5, "-,2814,-,1666"},
        {"Abstract_Text", -1, "-,2814,4922,1646"},
        {"Panel3D1", 6, "untouched"},
        {"Panel3D10", -1, "-,-,6196,-"},
        {"SSPanel3", -1, "-,-,6196,-"},
        {"import_frame", -1, "-,-,5332,4480"},
        {"import_fields_frame", -1, "-,-,5332,4480"},
        {"format_frame", -1, "-,-,5332,4480"},
        {"print_frame", -1, "-,-,5332,4480"},
        {"doublet_frame", -1, "-,-,5332,4480"},
    };
    for (const auto &[name, index, geometry] : rows)
        QTest::addRow("%s %d", name, index) << QString::fromLatin1(name) << index << QString::fromLatin1(geometry);
}

void TstWindowLayout::startLayout()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, geometry);
    const LayoutResult r = WindowLayout::layout(startInput());
    QVERIFY(r.laidOut);
    QCOMPARE(describe(r.find(name, index)), geometry);
    QCOMPARE(r.outerWidth, 7900);
    QCOMPARE(r.outerHeight, 6040);
    // The pass reports W / (x + 1) and not the ratio it was given: x = 5200 gives 7800 / 5201.
    QCOMPARE(r.splitRatio, 7800.0 / 5201);
    // The 34 entries are the rows of the table without the "untouched" one, so an element added to
    // the pass needs a row there too.
    QCOMPARE(r.elements.size(), size_t(34));
}

// Walks the Issue row from left to right at several widths: each label starts where the previous
// box ends, and each box starts right after its label.
void TstWindowLayout::issueRowAbuts()
{
    for (int width : {5000, 7800, 9000, 12345}) {
        LayoutInput in = startInput();
        in.innerWidth = width;
        in.outerWidth = width + 100;
        const LayoutResult r = WindowLayout::layout(in);
        const int cell = *r.find(u"Issue_Text")->width;
        int end = in.issueBoxLeft + cell;
        const std::pair<int, const char16_t *> row[] = {{7, u"Year_text"}, {8, u"page_Text"}, {9, u"storage_text"}};
        for (const auto &[label, box] : row) {
            QCOMPARE(*r.find(u"Panel3D1", label)->left, end);
            QCOMPARE(*r.find(box)->left, end + in.labelPanelWidth);
            QCOMPARE(*r.find(box)->width, cell);
            end += in.labelPanelWidth + cell;
        }
        // The row ends where the wide boxes end (never past them), inside the record form.
        const int wideEnd = in.issueBoxLeft + *r.find(u"Title_text")->width;
        // Dividing the free width by four cells loses up to 3 twips, hence the tolerance. At width
        // 5000, x = 3333 and R = 3465, so a cell is (3465 - 410 - 3 * 348) / 4 = 502 with 3 left
        // over, and the row ends at 3400 where the wide boxes end at 3403.
        const int rowEnd = end;
        QVERIFY2(rowEnd <= wideEnd && rowEnd > wideEnd - 4, qPrintable(QString::number(rowEnd)));
    }
}

// An outer size below 4000 is raised to 4000, and the inner sizes grow by the same amount: the
// width by 1000 from 2900 to 3900, the form height by 1500 from 1000 to 2500.
void TstWindowLayout::minimumOuterSize()
{
    LayoutInput in = startInput();
    in.outerWidth = 3000;
    in.innerWidth = 2900;
    in.outerHeight = 2500;
    in.formHeight = 1000;
    const LayoutResult r = WindowLayout::layout(in);
    QCOMPARE(r.outerWidth, 4000);
    QCOMPARE(r.outerHeight, 4000);
    // The rest lays out the raised window: W = 3900, F = 2500.
    QCOMPARE(*r.find(u"Picture3")->left, 2600);
    QCOMPARE(*r.find(u"fields_panel")->height, 2500);
    QCOMPARE(*r.find(u"Panel3D10")->width, 4000 - 1584 - 120);

    in = startInput();
    in.outerWidth = 4000;
    in.outerHeight = 4001;
    const LayoutResult same = WindowLayout::layout(in);
    QCOMPARE(same.outerWidth, 4000);
    QCOMPARE(same.outerHeight, 4001);
}

// The handle may stand between 1400 and W - 132, which leaves room for its own width. Ratio 7
// would put it at 7800 / 7 = 1114, so it stops at 1400; ratio 1 would put it at 7800, so it stops
// at 7668.
void TstWindowLayout::splitterStops_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("handleLeft");
    QTest::newRow("share") << 2.0 << 3900;
    QTest::newRow("left of 1400 stops at 1400") << 7.0 << 1400;
    QTest::newRow("past the right edge stops inside") << 1.0 << 7800 - 132;
    QTest::newRow("just fits") << 7800.0 / (7800 - 132) << 7800 - 132;
}

void TstWindowLayout::splitterStops()
{
    QFETCH(double, ratio);
    QFETCH(int, handleLeft);
    LayoutInput in = startInput();
    in.splitRatio = ratio;
    const LayoutResult r = WindowLayout::layout(in);
    QCOMPARE(*r.find(u"Picture3")->left, handleLeft);
    QCOMPARE(*r.find(u"register_panel")->left, handleLeft + 132);
    // The reported ratio comes from the position after the stop, so an out-of-range ratio does not
    // survive the pass.
    QCOMPARE(r.splitRatio, 7800.0 / (handleLeft + 1));
}

// The offset is added to the handle's position and the sum is held within the same stops as in a
// layout pass: 1500 - 600 = 900 becomes 1400, and 7000 + 900 = 7900 becomes 7668.
void TstWindowLayout::dragHandle_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    QTest::newRow("free") << 5200 << -300 << 4900;
    QTest::newRow("stops at 1400") << 1500 << -600 << 1400;
    QTest::newRow("stops at the right edge") << 7000 << 900 << 7800 - 132;
}

void TstWindowLayout::dragHandle()
{
    QFETCH(int, left);
    QFETCH(int, offset);
    QFETCH(int, expected);
    const int dropped = WindowLayout::dragHandle(left, offset, 7800, 132);
    QCOMPARE(dropped, expected);
    // Releasing sets the ratio from the handle, and the next pass puts the handle right there.
    LayoutInput in = startInput();
    // A drag divides by the position itself, without the + 1 of a layout pass; otherwise the
    // handle would land one twip beside the place where it was dropped.
    in.splitRatio = WindowLayout::splitRatioAfterDrag(7800, dropped, 1.5);
    QCOMPARE(in.splitRatio, 7800.0 / dropped);
    QCOMPARE(*WindowLayout::layout(in).find(u"Picture3")->left, dropped);
}

// Below a width of 300 the register panel keeps its height and the lists keep their width, which
// would otherwise shrink to 149 or less. The list heights still follow the panel's present height:
// 3000 - 1000 = 2000.
void TstWindowLayout::narrowRegisterPanelKeepsLists()
{
    LayoutInput in = startInput();
    in.registerPanelHeight = 3000;
    in.splitRatio = 7800.0 / 7369; // x = 7369, R = 7501, W - R = 299
    const LayoutResult r = WindowLayout::layout(in);
    QCOMPARE(describe(r.find(u"register_panel")), QStringLiteral("7501,-,299,-"));
    const TwipsRect list{90, 936, 2318, 3480};
    // appliedTo() fills the values the pass left empty from the given rectangle, so the width 2318
    // comes from the list itself.
    for (const char16_t *name : {u"out_text", u"hit_register", u"found_register", u"source_register", u"key_register"})
        QCOMPARE(r.find(name)->appliedTo(list), (TwipsRect{90, 936, 2318, 2000}));

    in.splitRatio = 7800.0 / 7368; // W - R = 300: wide enough again
    const LayoutResult wide = WindowLayout::layout(in);
    // From 300 on, the panel takes the form's height of 4480 again, not the 3000 passed in, and
    // the lists become 300 - 150 = 150 wide.
    QCOMPARE(describe(wide.find(u"register_panel")), QStringLiteral("7500,-,300,4480"));
    QCOMPARE(describe(wide.find(u"out_text")), QStringLiteral("-,-,150,3480"));
}

// The splitter keeps its share of the width while the window is resized back and forth, with each
// pass handing its ratio to the next.
void TstWindowLayout::resizeKeepsShare()
{
    LayoutInput in = startInput();
    in.splitRatio = WindowLayout::splitRatioAfterDrag(7800, 3120, 1.5); // 40 %
    for (int width : {7800, 15600, 6000, 11700, 7800}) {
        in.outerWidth = width + 100;
        in.innerWidth = width;
        const LayoutResult r = WindowLayout::layout(in);
        const double share = double(*r.find(u"Picture3")->left) / width;
        // The + 1 in the reported ratio shifts the handle by about a twip per pass, so the share
        // is not exact. At the smallest width, 6000, the tolerance amounts to 12 twips.
        QVERIFY2(qAbs(share - 0.4) < 0.002, qPrintable(QString::number(share)));
        in.splitRatio = r.splitRatio;
    }
}

void TstWindowLayout::pixelSnappingStopsCreep()
{
    LayoutInput in = startInput();
    // Exact arithmetic: the ratio update W / (x + 1) moves the splitter one twip per pass.
    LayoutResult r = WindowLayout::layout(in);
    in.splitRatio = r.splitRatio;
    // The first pass put the handle at 5200 and reported 7800 / 5201, so the second puts it at
    // 5201.
    QCOMPARE(*WindowLayout::layout(in).find(u"Picture3")->left, 5201);

    // Snapped to whole pixels of 15 twips it stays put.
    in = startInput();
    // Positions are rounded down to a multiple of 15: 5200 becomes 5190. The next ratio, 7800 /
    // 5191, gives 5191, which is rounded to 5190 again, so the extra twip is lost in each pass.
    in.pixelTwips = 15;
    for (int pass = 0; pass < 50; ++pass) {
        r = WindowLayout::layout(in);
        QCOMPARE(*r.find(u"Picture3")->left, 5190);
        in.splitRatio = r.splitRatio;
    }
    // The stops still hold exactly.
    in.splitRatio = 7.0;
    // 1400 is not a multiple of 15, so the stop must not be rounded.
    QCOMPARE(*WindowLayout::layout(in).find(u"Picture3")->left, 1400);
}

// A minimized window gets no layout. The outer width of 100 is not raised to the minimum and the
// ratio stays as given, so nothing derived from the tiny size reaches the next pass.
void TstWindowLayout::minimizedOnlyMinimizesSearchWindow()
{
    LayoutInput in = startInput();
    in.minimized = true;
    in.outerWidth = 100;
    const LayoutResult r = WindowLayout::layout(in);
    QVERIFY(r.searchWindowMinimized);
    QVERIFY(!r.laidOut);
    QVERIFY(r.elements.empty());
    QCOMPARE(r.outerWidth, 100);
    QCOMPARE(r.splitRatio, 1.5);
    QVERIFY(!WindowLayout::layout(startInput()).searchWindowMinimized);
}

void TstWindowLayout::maximizeAndNormalize()
{
    const LayoutResult normal = WindowLayout::layout(startInput());
    const ElementGeometry *label = normal.find(u"Panel3D1", 5);

    // Arguments are the label's index, its present height, the form height and the top of the
    // first row. The label is 1666 high, less than the form, so the click maximizes it; its box
    // gets the same top and a height 20 smaller.
    const LabelClick maximize = WindowLayout::clickLabelPanel(5, *label->height, 4480, 252);
    QCOMPARE(maximize.action, LabelClick::Action::Maximize);
    QCOMPARE(maximize.label.name, QStringLiteral("Panel3D1"));
    QCOMPARE(maximize.label.index, 5);
    QCOMPARE(describe(&maximize.label), QStringLiteral("-,252,-,4480"));
    QCOMPARE(maximize.box.name, QStringLiteral("Abstract_Text"));
    QCOMPARE(describe(&maximize.box), QStringLiteral("-,252,-,4460"));

    // Clicked again, the maximized label asks for the layout pass, which restores its row.
    const LabelClick again = WindowLayout::clickLabelPanel(5, *maximize.label.height, 4480, 252);
    QCOMPARE(again.action, LabelClick::Action::Normalize);
    const TwipsRect maximized = maximize.label.appliedTo({0, 2814, 348, 1666});
    QCOMPARE(maximized, (TwipsRect{0, 252, 348, 4480}));
    // Going back needs no remembered geometry, because the pass computes top and height of the row
    // afresh. Left and width were not changed by maximizing.
    const LayoutResult restored = WindowLayout::layout(startInput());
    QCOMPARE(restored.find(u"Panel3D1", 5)->appliedTo(maximized), (TwipsRect{0, 2814, 348, 1666}));
    QCOMPARE(restored.find(u"Abstract_Text")->appliedTo(maximize.box.appliedTo({348, 2814, 4922, 1646})),
             (TwipsRect{348, 2814, 4922, 1646}));

    QCOMPARE(WindowLayout::clickLabelPanel(0, 560, 4480, 252).box.name, QStringLiteral("Title_text"));
}

// Labels 4, 7, 8 and 9 belong to one-line boxes, 6 and 10 have no box, and -1 is no label at all.
void TstWindowLayout::oneLineFieldsDoNothing_data()
{
    QTest::addColumn<int>("index");
    for (int index : {4, 6, 7, 8, 9, 10, -1})
        QTest::addRow("label %d", index) << index;
}

void TstWindowLayout::oneLineFieldsDoNothing()
{
    QFETCH(int, index);
    const LabelClick click = WindowLayout::clickLabelPanel(index, 322, 4480, 252);
    QCOMPARE(click.action, LabelClick::Action::Nothing);
    QVERIFY(click.box.name.isEmpty());
}

// Feeds ratios that cannot be divided by or whose quotient fits no int, together with heights
// smaller than the amounts the pass subtracts. The handle must stay within its stops and no width
// or height may turn negative; values left empty count as 0.
void TstWindowLayout::badInputStaysSane()
{
    for (double ratio : {0.0, -2.0, qQNaN(), qInf(), 1e-300}) {
        LayoutInput in = startInput();
        in.splitRatio = ratio;
        in.formHeight = 10;
        in.registerPanelHeight = 0;
        const LayoutResult r = WindowLayout::layout(in);
        const int left = *r.find(u"Picture3")->left;
        QVERIFY(left >= 1400 && left <= 7800 - 132);
        QVERIFY(std::isfinite(r.splitRatio) && r.splitRatio > 0);
        for (const ElementGeometry &e : r.elements) {
            QVERIFY(e.width.value_or(0) >= 0);
            QVERIFY(e.height.value_or(0) >= 0);
        }
    }
    // A handle at 0 cannot give a ratio, so the third argument, the previous ratio, is returned.
    QCOMPARE(WindowLayout::splitRatioAfterDrag(7800, 0, 1.5), 1.5);
}

// Label numbers do not follow the order of the rows on screen: label 4 (Issue) stands above label
// 3 (Keywords). A field of -1 marks a label without a box, for which the lookup must give null.
void TstWindowLayout::recordFormBoxes_data()
{
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("0") << 0 << int(Field::Title) << "Title_text"
                       << "TI" << false;
    QTest::newRow("1") << 1 << int(Field::Author) << "Author_text"
                       << "AU" << false;
    QTest::newRow("2") << 2 << int(Field::Source) << "source_Text"
                       << "SO" << false;
    QTest::newRow("3") << 3 << int(Field::Keywords) << "keywords_Text"
                       << "KY" << false;
    QTest::newRow("4") << 4 << int(Field::Issue) << "Issue_Text"
                       << "IS" << true;
    QTest::newRow("5") << 5 << int(Field::Abstract) << "Abstract_Text"
                       << "AB" << false;
    QTest::newRow("6: no box") << 6 << -1 << QString() << QString() << false;
    QTest::newRow("7") << 7 << int(Field::Year) << "Year_text"
                       << "YE" << true;
    QTest::newRow("8") << 8 << int(Field::Page) << "page_Text"
                       << "PA" << true;
    QTest::newRow("9") << 9 << int(Field::Storage) << "storage_text"
                       << "NO" << true;
    QTest::newRow("10: no box") << 10 << -1 << QString() << QString() << false;
}

// The one table of the record form's boxes, looked up both ways.
void TstWindowLayout::recordFormBoxes()
{
    QFETCH(int, label);
    QFETCH(int, field);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    QFETCH(bool, oneLine);
    const RecordFormBox *entry = recordFormBoxAt(label);
    // Has to return before the end of the test, where the number is cast to Field; -1 is none.
    if (field < 0) {
        QVERIFY(!entry);
        return;
    }
    QVERIFY(entry);
    QCOMPARE(int(entry->field), field);
    QCOMPARE(QString::fromLatin1(entry->boxName), box);
    QCOMPARE(QString::fromLatin1(entry->caption), caption);
    QCOMPARE(entry->oneLine, oneLine);
    // Compares addresses, not contents: the lookup by field must reach the very entry found by
    // label.
    QCOMPARE(&recordFormBox(Field(field)), entry);
}

QTEST_GUILESS_MAIN(TstWindowLayout)
#include "tst_windowlayout.moc"
