/*
 * Asks for one text value of a label, energy or environment and hands it back through an
 * ExecuteInput function. The three entry functions meet in ExecuteKind, which sets the kind, lets
 * PrepareKind adapt the dialog, runs it and reads the text on OK. There is one combo per kind, and
 * only the current kind's is visible. The numeric value of Kind indexes the combos and their
 * filled flags, so the enum order must match the order in which the constructor builds them.
 * Stored values are fetched late, through the callback given to the combo.
 */
#include "TFmInputLabelEnergyEnvironment.h"

#include "DataInterface.h"
#include "DragPanel.h"
#include "LumaroApplication.h"
#include "ValueCombo.h"
#include "wqjTools.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

using Kind = TFmInputLabelEnergyEnvironment::Kind;

bool ExecuteKind(Kind kind, QString &value, QWidget *parentHandle)
{
    TFmInputLabelEnergyEnvironment dialog(parentHandle);
    dialog.setKind(kind);
    // setKind only stores the kind. Without this call the dialog would still show the caption and
    // combo of the default Label kind that the constructor prepared.
    dialog.PrepareKind();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.value();
    return true;
}

} // namespace

TFmInputLabelEnergyEnvironment::TFmInputLabelEnergyEnvironment(QWidget *owner)
    : TFmModal(owner)
    , m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("TFmInputLabelEnergyEnvironment"));
    m_caption->setObjectName(QStringLiteral("lblCaption"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 20, 24, 16);
    row->setSpacing(12);
    row->addWidget(m_caption);
    const char *names[] = {"cbbLabelTag", "cbbEnergy", "cbbEnvironment"};
    for (int i = 0; i < 3; ++i) {
        auto *combo = new ValueCombo([this] { FillDistinctValues(); }, this);
        combo->setObjectName(QLatin1String(names[i]));
        combo->addItems(PresetValues(static_cast<Kind>(i)));
        // Adding entries to an empty combo makes the first one current. Without this reset,
        // pressing OK at once would return "VIP" for a label instead of an empty text.
        combo->setCurrentIndex(-1);
        combo->setVisible(false);
        row->addWidget(combo, 1);
        m_combos[i] = combo;
    }

    DragPanel *panel = MakeOkCancelPanel(this).panel;
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    StackAbovePanel(this, row, panel);
    PrepareKind();
}

QString TFmInputLabelEnergyEnvironment::KindCaption(Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return QStringLiteral("标签");
    case Kind::Energy:
        return QStringLiteral("精力");
    case Kind::Environment:
        return QStringLiteral("环境");
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

QStringList TFmInputLabelEnergyEnvironment::PresetValues(Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return {QStringLiteral("VIP"), QStringLiteral("策略"), QStringLiteral("电话"), QStringLiteral("橙色类别"),
                QStringLiteral("红色类别"), QStringLiteral("蓝色类别"), QStringLiteral("绿色类别"),
                QStringLiteral("紫色类别")};
    case Kind::Energy:
        return {QStringLiteral("放松"), QStringLiteral("集中"), QStringLiteral("一般"), QStringLiteral("专注")};
    case Kind::Environment:
        return {QStringLiteral("办公室"), QStringLiteral("餐厅"), QStringLiteral("电脑"), QStringLiteral("家里"),
                QStringLiteral("外出")};
    }
    return {};
}

void TFmInputLabelEnergyEnvironment::PrepareKind()
{
    setWindowTitle(KindCaption(m_kind));
    m_caption->setText(KindCaption(m_kind));
    for (int i = 0; i < 3; ++i)
        m_combos[i]->setVisible(i == static_cast<int>(m_kind));
    m_caption->setBuddy(combo(m_kind));
    // The height follows the layout and the width is at least 320: a hint of 250 x 110 gives 320 x
    // 110.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TFmInputLabelEnergyEnvironment::FillDistinctValues()
{
    const int index = static_cast<int>(m_kind);
    if (m_filled[index])
        return;
    // Set before the data interface is looked up, so a dialog that finds none does not try again.
    m_filled[index] = true;
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return;
    QString stored;
    switch (m_kind) {
    case Kind::Label:
        data->GetDistinctLabelTag(stored);
        break;
    case Kind::Energy:
        data->GetDistinctEnergy(stored);
        break;
    case Kind::Environment:
        data->GetDistinctEnvironment(stored);
        break;
    }
    QComboBox *box = m_combos[index];
    QStringList held;
    for (int i = 0; i < box->count(); ++i)
        held.append(box->itemText(i));
    const QString typed = box->currentText();
    // The stored values arrive as one text separated by CR LF. The merged list starts with the
    // held entries, so mid() leaves just the new ones: with 4 presets and 5 merged values, one
    // entry is appended.
    const QStringList merged = AppendDistinctValues(held, SplitString(stored, QStringLiteral("\r\n")));
    box->addItems(merged.mid(held.size()));
    box->setEditText(typed);
}

QString TFmInputLabelEnergyEnvironment::value() const
{
    return combo(m_kind)->currentText();
}

bool ExecuteInputLabelTag(QString &Value, QWidget *ParentHandle)
{
    return ExecuteKind(Kind::Label, Value, ParentHandle);
}

bool ExecuteInputEnergy(QString &Value, QWidget *ParentHandle)
{
    return ExecuteKind(Kind::Energy, Value, ParentHandle);
}

bool ExecuteInputEnvironment(QString &Value, QWidget *ParentHandle)
{
    return ExecuteKind(Kind::Environment, Value, ParentHandle);
}
