#pragma once

#include "TFmModal.h"

#include <QPointer>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TVkRichEdit;

// The modeless find ("查找") and replace ("替换") dialogs of a rich-edit
// control. They search the control they were made for; TVkRichEdit's
// ExecuteFind and ExecuteReplace create and show them.
class RichEditSearchDialog : public TFmModal
{
    Q_OBJECT
public:
    enum Mode { Find, Replace };

    RichEditSearchDialog(Mode mode, TVkRichEdit *edit);

    Mode mode() const { return m_mode; }

    QString searchText() const;
    // Only the first line of a text counts: the search runs within paragraphs.
    void setSearchText(const QString &text);
    QString replaceText() const;
    void setReplaceText(const QString &text);
    // Whole word, match case and, in the find dialog, upwards.
    QTextDocument::FindFlags flags() const;

    // The first reason the dialog cannot search, empty when it can.
    QString CheckInput() const;

    // Shows the dialog, or brings it to the front when it is up already.
    void present();

    bool btnFindNextClick();
    bool btnReplaceClick();
    int btnReplaceAllClick();

    QLineEdit *edtFind() const { return m_find; }
    QLineEdit *edtReplace() const { return m_replace; }
    QCheckBox *chkWholeWord() const { return m_wholeWord; }
    QCheckBox *chkMatchCase() const { return m_matchCase; }
    QRadioButton *rbUp() const { return m_up; }
    QRadioButton *rbDown() const { return m_down; }
    QPushButton *btnFindNext() const { return m_findNext; }

private:
    void updateButtons();
    // Moves the dialog off the match it would hide.
    void uncoverSelection();

    Mode m_mode;
    QPointer<TVkRichEdit> m_edit;
    QLineEdit *m_find;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_wholeWord;
    QCheckBox *m_matchCase;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_findNext;
    QPushButton *m_replaceOne = nullptr;
    QPushButton *m_replaceAll = nullptr;
};
