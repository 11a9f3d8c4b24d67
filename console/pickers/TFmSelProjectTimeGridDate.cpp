#include "TFmSelProjectTimeGridDate.h"

#include "DragPanel.h"
#include "PickerDateEdit.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QVBoxLayout>

TFmSelProjectTimeGridDate::TFmSelProjectTimeGridDate(QWidget *owner)
    : TFmModal(owner)
    , m_date(MakePickerDateEdit(this))
{
    setObjectName(QStringLiteral("TFmSelProjectTimeGridDate"));
    setWindowTitle(QStringLiteral("选择日期"));
    m_date->setObjectName(QStringLiteral("de1"));

    auto *form = new QFormLayout;
    form->setContentsMargins(24, 20, 24, 16);
    form->addRow(QStringLiteral("日期"), m_date);

    DragPanel *panel = MakeOkCancelPanel(this).panel;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(panel);
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

bool ExecuteSelProjectTimeGridDate(TDateTime &Date, QWidget *Owner)
{
    TFmSelProjectTimeGridDate dialog(Owner);
    SetPickerDate(dialog.de1(), Date);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Date = PickerDate(dialog.de1());
    return true;
}
