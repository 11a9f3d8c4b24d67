#pragma once

#include "TFmModal.h"

class QLabel;
class QRadioButton;

// Asked when one occurrence of a series is opened: that occurrence alone,
// or the whole series.
class OccurrenceQuestion : public TFmModal
{
    Q_OBJECT
public:
    enum class Choice { Cancel, Occurrence, Series };

    explicit OccurrenceQuestion(const QString &caption, QWidget *owner = nullptr);

    QLabel *prompt() const { return m_prompt; }
    QRadioButton *occurrenceButton() const { return m_occurrence; }
    QRadioButton *seriesButton() const { return m_series; }
    // What the buttons say now; Cancel is the caller's to decide.
    Choice choice() const;

private:
    QLabel *m_prompt;
    QRadioButton *m_occurrence;
    QRadioButton *m_series;
};

OccurrenceQuestion::Choice ExecuteOpenOccurrence(const QString &caption, QWidget *owner);
