#pragma once

#include "TFmModal.h"

#include <QString>

class ButtonEdit;
class IDataInterface;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// "推荐资料": a tool window with two documents of the knowledge base marked
// for "成功资讯" and one text marked for "名人名言", picked at random, a button
// for the next set and the choice whether the window shows at program start.
// Closing hides it; it is made once and kept.
class TFmDocShow : public TFmModal
{
    Q_OBJECT
public:
    // The knowledge documents' IsPutup marks.
    static constexpr quint8 kSuccessMark = 2;
    static constexpr quint8 kQuotationMark = 1;

    explicit TFmDocShow(IDataInterface &data, QWidget *parentWindow = nullptr);

    // [SupporDoc] IsAuto of LastCondition.ini: missing or not a Boolean counts as true.
    static bool IsAuto();
    static void SetIsAuto(bool value);

    // Two "成功资讯" titles and one quotation; a pick that finds nothing leaves
    // its box as it was. False when no pick found anything.
    bool LoadDocuments();
    // The ellipsis of a title box: the knowledge view at the document behind it.
    void OpenDocument(int index);
    QString documentId(int index) const { return m_documentIds[index]; }

    QGroupBox *grpSuccess() const { return m_grpSuccess; }
    ButtonEdit *edtDoc1() const { return m_edtDoc[0]; }
    ButtonEdit *edtDoc2() const { return m_edtDoc[1]; }
    QGroupBox *grp1() const { return m_grp1; }
    QPlainTextEdit *mmoGonme() const { return m_mmoGonme; }
    QCheckBox *chkAuto() const { return m_chkAuto; }
    QPushButton *btnNext() const { return m_btnNext; }
    QPushButton *btnClose() const { return m_btnClose; }

private:
    IDataInterface &m_data;
    QGroupBox *m_grpSuccess;
    ButtonEdit *m_edtDoc[2];
    QString m_documentIds[2];
    QGroupBox *m_grp1;
    QPlainTextEdit *m_mmoGonme;
    QCheckBox *m_chkAuto;
    QPushButton *m_btnNext;
    QPushButton *m_btnClose;
};

// The single window, made on first use with owner as its owner. At start it
// stays hidden when the user chose so; otherwise it loads a new set and
// shows, unless the account holds no recommended document at all: then it
// stays hidden, and the command says so in a box.
void ShowDocShow(IDataInterface &data, QWidget *owner, bool atStart);
// The window made by ShowDocShow; nullptr before the first call.
TFmDocShow *DocShowWindow();
