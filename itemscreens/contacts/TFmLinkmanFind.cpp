/*
 * Asks for up to four search criteria and returns them as one record. The caption table, the check
 * boxes and the edits are parallel arrays, and the row number ties them together through layout,
 * checking and reading. OK first runs CheckInput and keeps the dialog open while a checked row has
 * no text.
 */
#include "TFmLinkmanFind.h"

#include "DragPanel.h"
#include "wqjTools.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The order is fixed by Criteria and the header's accessors, which use the same indexes: row 1 is
// the mail criterion everywhere.
const struct
{
    const char *caption;
    const char *missing;
} kCriteria[4] = {
    {"基本信息", "请输入查询基本信息"},
    {"邮件", "请输入查询的邮件"},
    {"电话", "请输入查询的电话"},
    {"麦凯66", "请输入查询的麦凯66"},
};

} // namespace

TFmLinkmanFind::TFmLinkmanFind(QWidget *parentWindow)
    : TFmModal(parentWindow)
{
    setWindowTitle(QStringLiteral("查询"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *rows = new QGridLayout;
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setColumnStretch(1, 1);
    for (int i = 0; i < 4; ++i) {
        m_checks[i] = new QCheckBox(QString::fromUtf8(kCriteria[i].caption));
        m_edits[i] = new QLineEdit;
        m_edits[i]->setMinimumWidth(240);
        rows->addWidget(m_checks[i], i, 0);
        rows->addWidget(m_edits[i], i, 1);
        QLineEdit *edit = m_edits[i];
        // Keeps each edit enabled exactly while its box is checked, once Reset has set the
        // starting state.
        connect(m_checks[i], &QCheckBox::toggled, edit, &QWidget::setEnabled);
    }
    const OkCancelPanel bottom = MakeOkCancelPanel(this);
    m_ok = bottom.ok;
    StackAbovePanel(this, rows, bottom.panel);
    Reset();
}

void TFmLinkmanFind::Reset()
{
    for (int i = 0; i < 4; ++i) {
        m_checks[i]->setChecked(false);
        // Needed besides the signal: unchecking a box that is already unchecked emits no toggled,
        // so in a new dialog the edits would stay enabled. The texts are left as they are.
        m_edits[i]->setEnabled(false);
    }
}

QString TFmLinkmanFind::CheckInput(QLineEdit **edit) const
{
    for (int i = 0; i < 4; ++i) {
        // Unchecked rows are passed over, whatever their text. With rows 1 and 3 checked and both
        // blank, row 1 is reported.
        if (m_checks[i]->isChecked() && IsBlank(m_edits[i]->text())) {
            if (edit)
                *edit = m_edits[i];
            return QString::fromUtf8(kCriteria[i].missing);
        }
    }
    return QString();
}

TLinkmanFind TFmLinkmanFind::Criteria() const
{
    // Texts are copied even for unchecked rows, so a reader must look at the Use flag before the
    // text.
    TLinkmanFind find;
    find.UseText = m_checks[0]->isChecked();
    find.Text = m_edits[0]->text();
    find.UseEmail = m_checks[1]->isChecked();
    find.Email = m_edits[1]->text();
    find.UsePhone = m_checks[2]->isChecked();
    find.Phone = m_edits[2]->text();
    find.UseMk66 = m_checks[3]->isChecked();
    find.Mk66Text = m_edits[3]->text();
    return find;
}

void TFmLinkmanFind::accept()
{
    QLineEdit *edit = nullptr;
    const QString failure = CheckInput(&edit);
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        // edit is set whenever a message is returned, so it cannot be null here.
        edit->setFocus();
        return;
    }
    TFmModal::accept();
}

bool ExecuteLinkmanFind(TLinkmanFind &criteria, QWidget *owner)
{
    TFmLinkmanFind dialog(owner);
    dialog.Reset();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    criteria = dialog.Criteria();
    return true;
}
