#pragma once

#include "TFmModal.h"
#include "TVkRichEdit.h"

class QLabel;
class QListWidget;

// "选择性粘贴": the formats in which the clipboard's content can go into a
// rich-edit control, one to choose.
class PasteSpecialDialog : public TFmModal
{
    Q_OBJECT
public:
    using PasteFormat = TVkRichEdit::PasteFormat;

    explicit PasteSpecialDialog(const QList<PasteFormat> &formats, QWidget *parentWindow = nullptr);

    static QString formatName(PasteFormat format);
    // What the result box says of the format.
    static QString formatDescription(PasteFormat format);

    bool hasSelection() const;
    PasteFormat selectedFormat() const;
    void selectFormat(PasteFormat format);

    // The first reason the choice cannot be pasted, empty when it can.
    QString CheckSelection() const;
    void accept() override;

    QListWidget *lstFormats() const { return m_list; }
    QLabel *lblResult() const { return m_result; }

private:
    void showResult();

    QListWidget *m_list;
    QLabel *m_result;
};

// Offers the clipboard's formats and pastes the one chosen into the control.
// False when the clipboard holds nothing pasteable (no dialog then) or on cancel.
bool ExecutePasteSpecial(TVkRichEdit *edit);
