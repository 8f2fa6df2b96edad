#include "RecordFormView.h"

#include "base/ClickLabel.h"
#include "library/RecordForm.h"
#include "library/RecordStore.h"
#include "library/FieldTextBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <limits>
#include <utility>

namespace zitavo {

namespace {

struct BoxLook {
    Field field;
    const char *name;
    QColor color;
    bool multiLine;
};

const BoxLook kBoxes[] = {
    {Field::Title, "Title_text", QColor(0, 0, 128), true},
    {Field::Author, "Author_text", QColor(128, 64, 0), true},
    {Field::Source, "source_Text", QColor(255, 0, 255), true},
    {Field::Issue, "Issue_Text", QColor(0, 0, 255), false},
    {Field::Year, "Year_text", QColor(0, 0, 255), false},
    {Field::Page, "page_Text", QColor(0, 0, 255), false},
    {Field::Storage, "storage_text", QColor(0, 0, 0), false},
    {Field::Keywords, "keywords_Text", QColor(0, 0, 0), true},
    {Field::Abstract, "Abstract_Text", QColor(0, 0, 192), true},
};

const char *const kCaptions[10] = {"TI", "AU", "SO", "KY", "IS", "AB", "", "YE", "PA", "NO"};

// Multi-line boxes show LF; the record keeps the CR LF line ends of the files.
QString toRecordText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

int RecordFormView::labelIndex(Field field)
{
    switch (field) {
    case Field::Title:
        return 0;
    case Field::Author:
        return 1;
    case Field::Source:
        return 2;
    case Field::Keywords:
        return 3;
    case Field::Issue:
        return 4;
    case Field::Abstract:
        return 5;
    case Field::Year:
        return 7;
    case Field::Page:
        return 8;
    case Field::Storage:
        return 9;
    }
    return 0;
}

RecordFormView::RecordFormView(RecordStore &store, QWidget *parent)
    : QFrame(parent), m_store(store), m_form(store.form())
{
    setObjectName(QStringLiteral("fields_panel"));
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
        QWidget *box = nullptr;
        QPalette pal;
        pal.setColor(QPalette::Text, look.color);
        pal.setColor(QPalette::Base, Qt::white);
        if (look.multiLine) {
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
        box->setObjectName(QString::fromLatin1(look.name));
        box->setFont(boxFont);
        box->setPalette(pal);
        box->installEventFilter(this);
        m_boxes[size_t(look.field)] = box;

        const int index = labelIndex(look.field);
        auto *label = new ClickLabel(QString::fromLatin1(kCaptions[index]), this);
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
    return toRecordText(text);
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
            QTimer::singleShot(0, this, &RecordFormView::showAllTexts);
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
        static_cast<QPlainTextEdit *>(w)->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_updating = false;
}

void RecordFormView::updateEditable()
{
    const bool editable = m_store.canEdit();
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
