/*
 * Builds the find or replace window of one rich-edit control and turns its fields into search
 * calls on that control. Typing in the search field runs updateButtons, which enables the action
 * buttons while CheckInput has no complaint. A click goes through CheckInput again, hands the text
 * and flags() to the control and, after a hit in a find or single replace, moves the window off
 * the match. The control is held by a guarded pointer because it can be destroyed while this
 * modeless window is still up.
 */
#include "RichEditSearchDialog.h"

#include "TVkRichEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

// The mode decides which widgets exist: Replace creates m_replace, m_replaceOne and m_replaceAll,
// Find creates m_up and m_down. The pointers of the other mode stay null, so the methods below
// test them before use. A null edit gives a dialog without a parent.
RichEditSearchDialog::RichEditSearchDialog(Mode mode, TVkRichEdit *edit)
    : TFmModal(edit ? edit->window() : nullptr)
    , m_mode(mode)
    , m_edit(edit)
    , m_find(new QLineEdit(this))
    , m_wholeWord(new QCheckBox(QStringLiteral("全字匹配(&W)"), this))
    , m_matchCase(new QCheckBox(QStringLiteral("区分大小写(&C)"), this))
    , m_findNext(new QPushButton(QStringLiteral("查找下一个(&F)"), this))
{
    setWindowTitle(mode == Find ? QStringLiteral("查找") : QStringLiteral("替换"));
    setModal(false);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    auto *findLabel = new QLabel(QStringLiteral("查找内容(&N):"), this);
    findLabel->setBuddy(m_find);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1);
    m_find->setMinimumWidth(220);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    m_findNext->setDefault(true);
    buttons->addWidget(m_findNext);
    connect(m_findNext, &QPushButton::clicked, this, &RichEditSearchDialog::btnFindNextClick);

    auto *options = new QVBoxLayout;
    options->addWidget(m_wholeWord);
    options->addWidget(m_matchCase);
    options->addStretch(1);
    auto *lower = new QHBoxLayout;
    lower->addLayout(options);

    if (mode == Replace) {
        m_replace = new QLineEdit(this);
        auto *replaceLabel = new QLabel(QStringLiteral("替换为(&P):"), this);
        replaceLabel->setBuddy(m_replace);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_replace, 1, 1);
        m_replaceOne = new QPushButton(QStringLiteral("替换(&R)"), this);
        m_replaceAll = new QPushButton(QStringLiteral("全部替换(&A)"), this);
        buttons->addWidget(m_replaceOne);
        buttons->addWidget(m_replaceAll);
        connect(m_replaceOne, &QPushButton::clicked, this, &RichEditSearchDialog::btnReplaceClick);
        connect(m_replaceAll, &QPushButton::clicked, this, &RichEditSearchDialog::btnReplaceAllClick);
    } else {
        auto *direction = new QGroupBox(QStringLiteral("方向"), this);
        m_up = new QRadioButton(QStringLiteral("向上(&U)"), direction);
        m_down = new QRadioButton(QStringLiteral("向下(&D)"), direction);
        m_down->setChecked(true);
        auto *directions = new QHBoxLayout(direction);
        directions->addWidget(m_up);
        directions->addWidget(m_down);
        lower->addStretch(1);
        lower->addWidget(direction);
    }
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(cancel, &QPushButton::clicked, this, &RichEditSearchDialog::close);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addSpacing(4);
    left->addLayout(lower);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_find, &QLineEdit::textChanged, this, &RichEditSearchDialog::updateButtons);
    // No text change has been signalled yet, so this call sets the first state of the buttons:
    // disabled, as the search field starts empty. The size is fixed last, once the widgets of the
    // chosen mode are in the layout.
    updateButtons();
    setFixedSize(sizeHint());
}

QString RichEditSearchDialog::searchText() const
{
    return m_find->text();
}

void RichEditSearchDialog::setSearchText(const QString &text)
{
    static const QList<QChar> breaks = {QChar::ParagraphSeparator, QChar::LineSeparator, u'\n', u'\r'};
    // Cuts at the earliest break of whatever kind. For "ab\rcd\nef" the newline gives 5, the
    // carriage return then lowers it to 2, and the field receives "ab". A text without a break
    // keeps its full length.
    qsizetype end = text.size();
    for (const QChar c : breaks)
        if (const qsizetype at = text.indexOf(c); at >= 0)
            end = qMin(end, at);
    m_find->setText(text.left(end));
    m_find->selectAll();
}

QString RichEditSearchDialog::replaceText() const
{
    return m_replace ? m_replace->text() : QString();
}

void RichEditSearchDialog::setReplaceText(const QString &text)
{
    if (m_replace)
        m_replace->setText(text);
}

QTextDocument::FindFlags RichEditSearchDialog::flags() const
{
    QTextDocument::FindFlags result;
    result.setFlag(QTextDocument::FindWholeWords, m_wholeWord->isChecked());
    result.setFlag(QTextDocument::FindCaseSensitively, m_matchCase->isChecked());
    // m_up is null in the replace dialog, so replacing runs forward.
    result.setFlag(QTextDocument::FindBackward, m_up && m_up->isChecked());
    return result;
}

QString RichEditSearchDialog::CheckInput() const
{
    // The guarded pointer turns null when the control is destroyed. This test comes first, so a
    // closed text is reported even if the field is empty too.
    if (!m_edit)
        return QStringLiteral("要查找的文本已关闭");
    if (m_find->text().isEmpty())
        return QStringLiteral("请输入查找内容");
    return QString();
}

void RichEditSearchDialog::present()
{
    show();
    raise();
    activateWindow();
    m_find->setFocus();
}

bool RichEditSearchDialog::btnFindNextClick()
{
    // The buttons are refreshed when the text changes, not when the control goes away, so a click
    // can still arrive without one. Past this check m_edit can be used.
    if (!CheckInput().isEmpty())
        return false;
    const bool found = m_edit->FindNext(searchText(), flags());
    if (found)
        uncoverSelection();
    return found;
}

bool RichEditSearchDialog::btnReplaceClick()
{
    if (!CheckInput().isEmpty())
        return false;
    const bool replaced = m_edit->ReplaceNext(searchText(), replaceText(), flags());
    if (replaced)
        uncoverSelection();
    return replaced;
}

int RichEditSearchDialog::btnReplaceAllClick()
{
    if (!CheckInput().isEmpty())
        return 0;
    return m_edit->ReplaceAll(searchText(), replaceText(), flags());
}

void RichEditSearchDialog::updateButtons()
{
    const bool ready = CheckInput().isEmpty();
    m_findNext->setEnabled(ready);
    if (m_replaceOne)
        m_replaceOne->setEnabled(ready);
    if (m_replaceAll)
        m_replaceAll->setEnabled(ready);
}

void RichEditSearchDialog::uncoverSelection()
{
    if (!isVisible() || !m_edit)
        return;
    // Both cursors are copies, so collapsing them to the two ends of the selection leaves the
    // control's own selection alone. The rectangles are in viewport coordinates and are mapped to
    // the screen to compare them with the window frame.
    QTextCursor start = m_edit->textCursor();
    QTextCursor end = start;
    start.setPosition(start.selectionStart());
    end.setPosition(end.selectionEnd());
    const QRect local = m_edit->cursorRect(start).united(m_edit->cursorRect(end));
    const QRect match(m_edit->viewport()->mapToGlobal(local.topLeft()), local.size());
    const QRect frame = frameGeometry();
    if (!frame.intersects(match))
        return;
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    // Prefers the place above the match with a gap of 8 pixels: a match at 500 and a frame 200
    // high give 292. A match at 100 would give -108, above a screen starting at 0, so the dialog
    // goes below the match instead.
    int top = match.top() - frame.height() - 8;
    if (screenArea.isValid() && top < screenArea.top())
        top = match.bottom() + 8;
    move(frame.left(), top);
}
