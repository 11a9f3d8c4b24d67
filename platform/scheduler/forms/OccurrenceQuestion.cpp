/*
 * Asks whether to open one occurrence of a recurring event or its whole series.
 * ExecuteOpenOccurrence runs the dialog and turns every result but Accepted into Cancel; choice()
 * itself reads only the radio buttons and so never returns Cancel.
 */
#include "OccurrenceQuestion.h"

#include "DragPanel.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

OccurrenceQuestion::OccurrenceQuestion(const QString &caption, QWidget *owner)
    : TFmModal(owner)
    , m_prompt(new QLabel(this))
    , m_occurrence(new QRadioButton(QStringLiteral("打开本次"), this))
    , m_series(new QRadioButton(QStringLiteral("打开整个系列"), this))
{
    setObjectName(QStringLiteral("OccurrenceQuestion"));
    setWindowTitle(QStringLiteral("打开循环日程"));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    m_prompt->setText(QStringLiteral("“%1”是循环日程。要打开本次，还是整个系列？").arg(caption));
    m_prompt->setWordWrap(true);
    // The caption is part of the label's text; plain text format shows any markup in it literally.
    m_prompt->setTextFormat(Qt::PlainText);
    // One button is checked from the start, so OK without a click means this occurrence.
    m_occurrence->setChecked(true);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(24, 20, 24, 16);
    rows->setSpacing(10);
    rows->addWidget(m_prompt);
    rows->addWidget(m_occurrence);
    rows->addWidget(m_series);
    StackAbovePanel(this, rows, MakeOkCancelPanel(this).panel);
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

OccurrenceQuestion::Choice OccurrenceQuestion::choice() const
{
    // Anything but a checked series button counts as the single occurrence.
    return m_series->isChecked() ? Choice::Series : Choice::Occurrence;
}

OccurrenceQuestion::Choice ExecuteOpenOccurrence(const QString &caption, QWidget *owner)
{
    OccurrenceQuestion dialog(caption, owner);
    if (dialog.exec() != QDialog::Accepted)
        return OccurrenceQuestion::Choice::Cancel;
    return dialog.choice();
}
