/*
 * Drives the real main window through resizes, splitter drags, label clicks and minimizing, and
 * compares the resulting geometries with lengths worked out in twips. Qt Test runs init before
 * each test, so every one starts with its own window, program, port and temporary directory, which
 * cleanup then hands to takeDown. Tests that need a known size go through resizeClient and then
 * find widgets by object name or label index. Expected lengths are converted with px, and one
 * pixel of difference is allowed where the two sides may round differently.
 */
#include "MainWindowSetup.h"
#include "gui/base/ClickLabel.h"
#include "base/ScriptedPort.h"
#include "gui/library/RecordFormView.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"
#include "gui/shell/WindowLayoutApplier.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace zitavo;

// The layout pass applied to the real main window on the offscreen platform: resizing, the
// splitter, maximizing a field, and panels of later subsystems falling into place by name.
class TstWindowLayoutGui : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resizeLaysOutBoxesAndRegisterPanel_data();
    void resizeLaysOutBoxesAndRegisterPanel();
    void resizeKeepsTheShare();
    void tooSmallWindowSpringsBack();
    void splitterStopsAndSetsRatio();
    void narrowRegisterPanelKeepsListWidths();
    void labelClickMaximizesAndRestores();
    void oneLineLabelDoesNothing();
    void minimizeIsReported();

private:
    // The search covers the whole tree below the window. No match gives null, and callers use the
    // result directly, so the name must equal the object name exactly.
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    QWidget *label(int index) const { return m_window->recordForm()->labelPanel(index); }
    int px(int twips) const { return m_window->layoutApplier()->toPixels(twips); }
    QWidget *client() const { return m_window->centralWidget(); }
    // Resizes the window so that its client area is width x height twips.
    void resizeClient(int width, int height);
    void drag(QWidget *handle, int toX);
    QList<QRect> formGeometries() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstWindowLayoutGui::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(m_dir->path());
    m_port = std::make_unique<ScriptedPort>();
    // This fills m_program and m_window, which the next lines dereference. On failure QVERIFY
    // returns from init and Qt Test skips the test body.
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
    QVERIFY(m_program->library().createDatabaseFile(m_dir->filePath(QStringLiteral("layout.mdb"))));
    m_program->commands().enableDatabaseCommands();
    QVERIFY(widget("fields_panel")->isVisible());
}

void TstWindowLayoutGui::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

void TstWindowLayoutGui::resizeClient(int width, int height)
{
    // resize sets the whole window, so the parts around the central widget are added back: a 620 x
    // 400 window around a 600 x 340 client gives 20 x 60.
    const QSize extra = m_window->size() - client()->size();
    m_window->resize(px(width) + extra.width(), px(height) + extra.height());
    QTRY_COMPARE(client()->size(), QSize(px(width), px(height)));
}

void TstWindowLayoutGui::drag(QWidget *handle, int toX)
{
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, QPoint(toX - handle->x(), grip.y()));
    // Positions are local to the handle while toX is in its parent's coordinates. x() is read
    // again because the handle may have followed the move: from 400 to 100 the move goes to -300,
    // but the release goes to 0 once the handle is at 100.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(toX - handle->x(), grip.y()));
}

QList<QRect> TstWindowLayoutGui::formGeometries() const
{
    QList<QRect> all;
    for (int index : {0, 1, 2, 3, 4, 5, 7, 8, 9})
        all << label(index)->geometry();
    for (int f = 0; f < kFieldCount; ++f)
        all << m_window->recordForm()->box(Field(f))->geometry();
    return all;
}

void TstWindowLayoutGui::resizeLaysOutBoxesAndRegisterPanel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("start size") << 7800 << 5100;
    QTest::newRow("large") << 18000 << 12000;
    QTest::newRow("near the minimum") << 4200 << 4100;
}

void TstWindowLayoutGui::resizeLaysOutBoxesAndRegisterPanel()
{
    QFETCH(int, width);
    QFETCH(int, height);
    resizeClient(width, height);

    const QRect form = widget("fields_panel")->geometry();
    const QRect panel = widget("register_panel")->geometry();
    const QRect toolbar = widget("Panel3D4")->geometry();
    const QRect status = widget("Help_panel")->geometry();
    QCOMPARE(toolbar, QRect(0, 0, client()->width(), px(372)));
    QCOMPARE(status.bottom(), client()->height() - 1);
    QCOMPARE(status.height(), px(336));
    // The record form fills the height between the bars; the register panel the width beside it.
    QCOMPARE(form.top(), toolbar.bottom() + 1);
    QCOMPARE(form.bottom() + 1, status.top());
    QCOMPARE(form.left(), 0);
    QCOMPARE(panel.left(), form.right() + 1);
    QCOMPARE(panel.right(), client()->width() - 1);
    QCOMPARE(panel.top(), form.top());
    QCOMPARE(panel.height(), form.height());
    // Splitter at W / 1.5 (at least 1400), the record form 132 wider.
    const int x = std::max(width * 2 / 3, 1400);
    QVERIFY2(qAbs(widget("Picture3")->x() - px(x)) <= 1, qPrintable(QString::number(widget("Picture3")->x())));
    QVERIFY(qAbs(form.width() - px(x + 132)) <= 1);
    QCOMPARE(widget("Data1")->geometry(), QRect(0, 0, form.width(), px(252)));

    // Rows: Title, Author, Source each F/8 high, the Issue row 322, Keywords F/8, Abstract the rest.
    const int F = height - 372 - 336;
    // With a client height of 5100, F is 4392 and F/8 is 549: the rows start at 252, 801, 1350,
    // 1899, 2221 and 2770, which leaves 1622 for Abstract.
    int top = px(252);
    // Label 4, the Issue row, sits above label 3, Keywords, so the list follows the screen and not
    // the index.
    for (int index : {0, 1, 2, 4, 3, 5}) {
        const QRect l = label(index)->geometry();
        QVERIFY2(qAbs(l.top() - top) <= 1, qPrintable(QString::number(index)));
        QCOMPARE(l.left(), 0);
        QCOMPARE(l.width(), px(348));
        top = l.bottom() + 1;
    }
    QVERIFY(qAbs(label(0)->height() - px(F / 8)) <= 1);
    QVERIFY(qAbs(label(4)->height() - px(322)) <= 1);
    QCOMPARE(label(5)->geometry().bottom(), form.height() - 1);

    // Each box beside its label panel, 20 twips lower; the wide boxes R - 410 wide.
    auto *view = m_window->recordForm();
    for (Field f : {Field::Title, Field::Author, Field::Source, Field::Keywords, Field::Abstract}) {
        const QRect box = view->box(f)->geometry();
        const QRect l = label(RecordFormView::labelIndex(f))->geometry();
        QCOMPARE(box.left(), l.right() + 1);
        QCOMPARE(box.top(), l.top());
        QVERIFY(qAbs(box.height() - (l.height() - px(20))) <= 1);
        // The label takes 348 and the box R - 410, so the right edge lies at R - 62, R being the
        // form's width.
        QVERIFY(qAbs(box.right() + 1 - (form.width() - px(62))) <= 1);
    }
    // The Issue row: box, label 7, box, label 8, box, label 9, box, each touching the next.
    // The row ends where the wide boxes end: (R - 410 - 3 * 348) / 4 each.
    const int cell = (form.width() - px(410) - 3 * px(348)) / 4;
    // Each pair holds a box and the label to its right, with -1 ending the row. For R = 5332 a
    // cell is 969.5, and 348 + 4 * 969.5 + 3 * 348 = 5270 = R - 62, the right edge of the wide
    // boxes.
    const QList<std::pair<Field, int>> row = {
        {Field::Issue, 7}, {Field::Year, 8}, {Field::Page, 9}, {Field::Storage, -1}};
    int left = px(348);
    for (const auto &[field, next] : row) {
        const QRect box = view->box(field)->geometry();
        QCOMPARE(box.left(), left);
        QCOMPARE(box.top(), label(4)->y());
        QVERIFY(qAbs(box.width() - cell) <= 1);
        left = box.right() + 1;
        if (next > 0) {
            const QRect l = label(next)->geometry();
            QCOMPARE(l.left(), left);
            QCOMPARE(l.top(), box.top());
            left = l.right() + 1;
        }
    }
    // The info line and the Stop panel from 1584 to 120 before the right edge.
    const QRect info = widget("Panel3D10")->geometry();
    QCOMPARE(info.left(), px(1584));
    // (the window's width around the client area: a docked panel beside it does not count)
    const int outer = client()->width() + m_window->frameGeometry().width() - m_window->width();
    QVERIFY(qAbs(info.right() + 1 - (outer - px(120))) <= 1);
    QCOMPARE(widget("SSPanel3")->geometry(), info);
}

void TstWindowLayoutGui::resizeKeepsTheShare()
{
    resizeClient(9000, 6000);
    QWidget *handle = widget("Picture3");
    drag(handle, client()->width() / 4 + 2);
    const double share = double(widget("fields_panel")->width()) / client()->width();
    // The form is 132 wider than the splitter position: (2250 + 132) / 9000 is about 0.265, which
    // the 0.03 covers.
    QVERIFY(qAbs(share - 0.25) < 0.03);
    // A quarter of the smallest width is 1500, still above the splitter's stop at 1400, so the
    // share can hold at all these sizes.
    for (int width : {18000, 6000, 9000, 9000}) {
        resizeClient(width, 6000);
        const double now = double(handle->x()) / client()->width();
        QVERIFY2(qAbs(now - double(px(width / 4)) / client()->width()) < 0.01, qPrintable(QString::number(width)));
    }
    // Passes at one size do not creep the splitter.
    const int x = handle->x();
    for (int i = 0; i < 5; ++i) {
        // The height alternates between 6000 and 6015 at one width, so new layout passes run while
        // the splitter has no reason to move.
        resizeClient(9000, 6000 + 15 * (i % 2));
    }
    QCOMPARE(handle->x(), x);
}

void TstWindowLayoutGui::tooSmallWindowSpringsBack()
{
    m_window->resize(40, 30);
    QTRY_VERIFY(m_window->frameGeometry().width() >= px(4000));
    QTRY_VERIFY(m_window->frameGeometry().height() >= px(4000));
    QVERIFY(m_window->frameGeometry().width() <= px(4000) + 1);
    // The widgets are laid out for the raised size.
    QCOMPARE(widget("register_panel")->geometry().right(), client()->width() - 1);
    QCOMPARE(widget("Help_panel")->geometry().bottom(), client()->height() - 1);
}

void TstWindowLayoutGui::splitterStopsAndSetsRatio()
{
    resizeClient(9000, 6000);
    QWidget *handle = widget("Picture3");
    QVERIFY(handle->isVisible());
    QCOMPARE(handle->cursor().shape(), Qt::SizeHorCursor);

    drag(handle, -200);
    QCOMPARE(handle->x(), px(1400));
    QCOMPARE(widget("fields_panel")->width(), px(1400 + 132));
    // The ratio is the width divided by the splitter position plus one, about 6.424. The tolerance
    // is tight enough to tell it from 9000 / 1400, about 6.429.
    QVERIFY(qAbs(m_program->splitRatio() - 9000.0 / 1401) < 1e-9);

    drag(handle, client()->width() + 300);
    // The right stop is 8868: the form, 132 wider, then covers the full 9000 and leaves the
    // register panel no width.
    QCOMPARE(handle->x(), px(9000 - 132));
    QCOMPARE(widget("fields_panel")->width(), client()->width());
    QCOMPARE(widget("register_panel")->width(), 0);

    drag(handle, px(6000));
    QCOMPARE(handle->x(), px(6000));
    QCOMPARE(widget("register_panel")->x(), px(6132));
}

void TstWindowLayoutGui::narrowRegisterPanelKeepsListWidths()
{
    // Lists and work panels of other subsystems are laid out by their object names.
    auto *list = new QListWidget(widget("register_panel"));
    list->setObjectName(QStringLiteral("key_register"));
    auto *work = new QFrame(client());
    work->setObjectName(QStringLiteral("doublet_frame"));
    // The names are set before this resize because the layout pass finds the widgets by them. Qt
    // deletes both with their parents.
    resizeClient(9000, 6000);
    QCOMPARE(work->geometry(), widget("fields_panel")->geometry());
    const QRect panel = widget("register_panel")->geometry();
    QVERIFY(qAbs(list->width() - (panel.width() - px(150))) <= 1);
    QVERIFY(qAbs(list->height() - (panel.height() - px(1000))) <= 1);

    const int listWidth = list->width();
    const int panelHeight = panel.height();
    // The splitter goes to 8800, which leaves the panel about 68 wide. Taking 150 off would give
    // the list a negative width, so the list must keep its last size.
    drag(widget("Picture3"), client()->width() - px(200));
    QVERIFY(widget("register_panel")->width() < px(300));
    QCOMPARE(list->width(), listWidth);
    resizeClient(9000, 7000);
    // While the panel is this narrow its height stays as it was too, though the window grew by
    // 1000; the work frame still follows the form.
    QCOMPARE(widget("register_panel")->height(), panelHeight);
    QCOMPARE(list->width(), listWidth);
    QCOMPARE(work->geometry(), widget("fields_panel")->geometry());
}

void TstWindowLayoutGui::labelClickMaximizesAndRestores()
{
    resizeClient(9000, 6000);
    const QList<QRect> before = formGeometries();
    QWidget *ab = label(5);
    QCOMPARE(ab->property("text").toString(), QStringLiteral("AB"));
    QWidget *abstract = widget("Abstract_Text");
    const QWidget *form = widget("fields_panel");

    QTest::mouseClick(ab, Qt::LeftButton);
    QCOMPARE(ab->y(), px(252));
    // Starting at 252 and as high as the form, the label runs past the form's lower edge, where Qt
    // clips it.
    QVERIFY(qAbs(ab->height() - form->height()) <= 1);
    QCOMPARE(abstract->y(), px(252));
    QVERIFY(qAbs(abstract->height() - (form->height() - px(20))) <= 1);
    // The maximized field covers the title box.
    const QPoint overTitle = widget("Title_text")->geometry().center();
    QWidget *top = form->childAt(overTitle);
    // childAt may return an inner part of the text widget, so a descendant counts as well.
    QVERIFY(top == abstract || abstract->isAncestorOf(top));

    QTest::mouseClick(ab, Qt::LeftButton);
    QCOMPARE(formGeometries(), before);

    // Maximizing another field, then resizing, normalizes too.
    QTest::mouseClick(label(0), Qt::LeftButton);
    QVERIFY(qAbs(label(0)->height() - form->height()) <= 1);
    // A resize to the current size would start no new pass, so the height changes by 15 and back.
    resizeClient(9000, 6015);
    resizeClient(9000, 6000);
    QCOMPARE(formGeometries(), before);
}

void TstWindowLayoutGui::oneLineLabelDoesNothing()
{
    resizeClient(9000, 6000);
    const QList<QRect> before = formGeometries();
    // These four labels belong to the Issue row, whose fields are one line high, so a click must
    // leave the geometry untouched.
    for (int index : {7, 4, 8, 9}) {
        QTest::mouseClick(label(index), Qt::LeftButton);
        QCOMPARE(formGeometries(), before);
    }
    QCOMPARE(label(7)->property("text").toString(), QStringLiteral("YE"));
}

void TstWindowLayoutGui::minimizeIsReported()
{
    QSignalSpy spy(m_window.get(), &MainWindow::minimizedChanged);
    m_window->showMinimized();
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    m_window->showNormal();
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    // Resizing a shown window reports nothing new.
    resizeClient(9000, 6000);
    QCOMPARE(spy.size(), 2);
}

// QTEST_MAIN creates the QApplication that widgets need; the .moc include supplies the meta-object
// code for the class defined above.
QTEST_MAIN(TstWindowLayoutGui)
#include "tst_windowlayout_gui.moc"
