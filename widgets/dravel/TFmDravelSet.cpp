/*
 * Builds the settings dialog in code and carries values between its controls and the photo widget.
 * The constructor ends by loading the widget's current values. OK and Cancel only close the dialog
 * with their result; the widget changes when ApplyTo is called. Both combo boxes are read by
 * index, so the order of their items is part of the mapping.
 */
#include "TFmDravelSet.h"

#include "TFmDravel.h"
#include "TransitionEffects.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TFmDravelSet::TFmDravelSet(TFmDravel *widget)
    : TFmWidgetSetParent(widget)
    , lbl2(new QLabel(QStringLiteral("相片效果顺序"), this))
    , cbbEffectType(new QComboBox(this))
    , lbl3(new QLabel(QStringLiteral("相片效果"), this))
    , cbbEffectTypes(new QComboBox(this))
    , lbl4(new QLabel(QStringLiteral("相片播放间隔(s)"), this))
    , seShowInterval(new QSpinBox(this))
    , btnOk(new QPushButton(QStringLiteral("确定"), this))
    , btnCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TFmDravelSet"));
    setWindowTitle(QStringLiteral("大头贴设置"));
    // The order must match EffectOrder (0 keep, 1 random, 2 next in list), as the index is stored
    // as the value.
    cbbEffectType->addItems({QStringLiteral("固定"), QStringLiteral("随机"), QStringLiteral("循环")});
    // Effects count from 1 and items from 0, so effect 5 is item 4; LoadFrom and ApplyTo shift by
    // one.
    for (int effect = 1; effect <= TransitionEffects::kEffectCount; ++effect)
        cbbEffectTypes->addItem(TransitionEffects::nameOf(effect));
    cbbEffectTypes->setMaxVisibleItems(16);
    seShowInterval->setRange(1, 100);

    auto *grid = new QGridLayout;
    grid->addWidget(lbl2, 0, 0);
    grid->addWidget(cbbEffectType, 0, 1);
    grid->addWidget(lbl3, 1, 0);
    grid->addWidget(cbbEffectTypes, 1, 1);
    grid->addWidget(lbl4, 2, 0);
    grid->addWidget(seShowInterval, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    cbbEffectTypes->setMinimumWidth(200);
    if (widget)
        LoadFrom(*widget);
}

void TFmDravelSet::LoadFrom(const TFmDravel &widget)
{
    cbbEffectType->setCurrentIndex(widget.EffectType());
    cbbEffectTypes->setCurrentIndex(widget.ShowStyle() - 1);
    // Whole seconds only: 2500 ms shows as 2, and ApplyTo then sets 2000 ms.
    seShowInterval->setValue(widget.ShowInterval() / 1000);
}

void TFmDravelSet::ApplyTo(TFmDravel &widget) const
{
    widget.SetEffectType(cbbEffectType->currentIndex());
    widget.SetShowStyle(cbbEffectTypes->currentIndex() + 1);
    widget.SetShowInterval(seShowInterval->value() * 1000);
}
