#include "gui/library/RecordFormView.h"

#include "gui/base/ClickLabel.h"
#include "base/LineEnds.h"
#include "library/RecordForm.h"
#include "library/RecordFormBoxes.h"
#include "library/RecordStore.h"
#include "gui/library/FieldTextBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <utility>

namespace zitavo {

namespace {

// How often a walk shows the record it stands on, in milliseconds.
constexpr qint64 kWalkShowInterval = 100;

// The boxes in the order they take the focus, with the colour of their text.
struct BoxLook {
    Field field;
    QColor color;
};

const BoxLook kBoxes[] = {
    {Field::Title, QColor(0, 0, 128)}, {Field::Author, QColor(128, 64, 0)}, {Field::Source, QColor(255, 0, 255)},
    {Field::Issue, QColor(0, 0, 255)}, {Field::Year, QColor(0, 0, 255)},    {Field::Page, QColor(0, 0, 255)},
    {Field::Storage, QColor(0, 0, 0)}, {Field::Keywords, QColor(0, 0, 0)},  {Field::Abstract, QColor(0, 0, 192)},
};

} // namespace

int RecordFormView::labelIndex(Field field)
{
    return recordFormBox(field).labelIndex;
}

RecordFormView::RecordFormView(RecordStore &store, QWidget *parent)
    : QFrame(parent), m_store(store), m_form(store.form())
{
    setFrameShape(QFrame::NoFrame);

    m_nav = new QWidget(this);
    m_nav->setObjectName(QStringLiteral("Data1"));
    auto *navLayout = new QHBoxLayout(m_nav);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(0);
    const struct {
        const char *name;
        const char *text;
        // Plain functions: a pointer to member captured by the slot lambda drew a stack-buffer-underflow
        // report from AddressSanitizer at every click.
        void (*move)(RecordStore &);
    } navButtons[] = {{"Data1_first", "|<", [](RecordStore &s) { s.moveFirst(RecordStore::AtEnds::Stop); }},
                      {"Data1_previous", "<", [](RecordStore &s) { s.movePrevious(RecordStore::AtEnds::Stop); }},
                      {"Data1_next", ">", [](RecordStore &s) { s.moveNext(RecordStore::AtEnds::Stop); }},
                      {"Data1_last", ">|", [](RecordStore &s) { s.moveLast(RecordStore::AtEnds::Stop); }}};
    for (const auto &b : navButtons) {
        auto *button = new QToolButton(m_nav);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromLatin1(b.text));
        button->setAutoRaise(true);
        const auto move = b.move;
        connect(button, &QToolButton::clicked, this, [this, move] { move(m_store); });
        navLayout->addWidget(button, b.name == navButtons[1].name || b.name == navButtons[2].name ? 0 : 0);
        if (b.name == navButtons[1].name)
            navLayout->addStretch(1);
    }

    QFont boxFont(QStringLiteral("Arial"), 9);
    boxFont.setBold(true);
    for (const BoxLook &look : kBoxes) {
        const RecordFormBox &entry = recordFormBox(look.field);
        QWidget *box = nullptr;
        QPalette pal;
        pal.setColor(QPalette::Text, look.color);
        pal.setColor(QPalette::Base, Qt::white);
        if (!entry.oneLine) {
            auto *edit = new FieldTextBox(this);
            if (look.field == Field::Abstract)
                edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            edit->setTabChangesFocus(true);
            const Field f = look.field;
            connect(edit, &QPlainTextEdit::textChanged, this, [this, f] { userEdited(f); });
            box = edit;
        } else {
            auto *edit = new QLineEdit(this);
            // Fields have no length limit; the default of 32767 would cut a longer text at its first edit.
            edit->setMaxLength(std::numeric_limits<int>::max());
            const Field f = look.field;
            connect(edit, &QLineEdit::textEdited, this, [this, f] { userEdited(f); });
            box = edit;
        }
        box->setObjectName(QString::fromLatin1(entry.boxName));
        box->setFont(boxFont);
        box->setPalette(pal);
        box->installEventFilter(this);
        m_boxes[size_t(look.field)] = box;

        const int index = entry.labelIndex;
        auto *label = new ClickLabel(QString::fromLatin1(entry.caption), this);
        label->setObjectName(QStringLiteral("Panel3D1"));
        label->setProperty("index", index);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        connect(label, &ClickLabel::clicked, this, [this, index] { emit labelPanelClicked(index); });
        m_labels[size_t(index)] = label;
    }

    connect(&m_form, &RecordForm::textChanged, this, &RecordFormView::showText);
    // Without a current record (or in a read-only library) typing would be lost: the boxes refuse it.
    connect(&m_store, &RecordStore::currentChanged, this, &RecordFormView::updateEditable);
    connect(&m_store, &RecordStore::boundChanged, this, &RecordFormView::updateEditable);
    updateEditable();
    for (int i = 0; i < kFieldCount; ++i)
        showText(Field(i), m_form.text(Field(i)));
}

ClickLabel *RecordFormView::labelPanel(int index) const
{
    return index >= 0 && index < 10 ? m_labels[size_t(index)] : nullptr;
}

QString RecordFormView::boxText(Field field) const
{
    QWidget *w = box(field);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    // Not toPlainText(): it turns non-breaking spaces into plain ones, and the record would lose
    // them at the first edit of its field.
    QString text = static_cast<QPlainTextEdit *>(w)->document()->toRawText();
    for (QChar &c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    return withCrLf(text);
}

void RecordFormView::setDeferred(bool deferred)
{
    m_deferred = deferred;
    if (!deferred)
        showAllTexts();
}

void RecordFormView::showAllTexts()
{
    m_showQueued = false;
    m_sinceShown.start();
    const bool deferred = std::exchange(m_deferred, false);
    for (int i = 0; i < kFieldCount; ++i)
        showText(Field(i), m_form.text(Field(i)));
    m_deferred = deferred;
}

void RecordFormView::showText(Field field, const QString &text)
{
    if (m_deferred) {
        if (!m_showQueued) {
            m_showQueued = true;
            // Laying out nine boxes (a long abstract most of all) at every pass of a walk's
            // events costs more than the walk's own steps between them; nobody reads faster.
            const qint64 since = m_sinceShown.isValid() ? m_sinceShown.elapsed() : kWalkShowInterval;
            QTimer::singleShot(int(std::max<qint64>(0, kWalkShowInterval - since)), this,
                               &RecordFormView::showAllTexts);
        }
        return;
    }
    if (boxText(field) == text)
        return;
    m_updating = true;
    QWidget *w = box(field);
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setText(text);
        // A text longer than the box shows its start, as the multi-line boxes do.
        line->setCursorPosition(0);
    } else
        static_cast<QPlainTextEdit *>(w)->setPlainText(withLf(text));
    m_updating = false;
}

void RecordFormView::updateEditable()
{
    const bool editable = m_store.canEdit();
    // Asked at every move, also of a walk over a million records.
    if (m_editable == int(editable))
        return;
    m_editable = int(editable);
    for (QWidget *w : m_boxes) {
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setReadOnly(!editable);
        else
            static_cast<QPlainTextEdit *>(w)->setReadOnly(!editable);
    }
}

void RecordFormView::userEdited(Field field)
{
    if (m_updating)
        return;
    m_form.setText(field, boxText(field));
}

bool RecordFormView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::AltModifier && (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left)) {
            if (key->key() == Qt::Key_Right)
                emit nextRequested();
            else
                emit previousRequested();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace zitavo
