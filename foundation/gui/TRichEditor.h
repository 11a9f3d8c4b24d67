#pragma once

#include "TVkRichEdit.h"

#include <QWidget>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;

// The rich-text note frame of the item editors, the diary and the knowledge
// base: a formatting toolbar over a TVkRichEdit, with a menu of numbering
// styles and an edit menu. Hosts read and write redtRecord() directly and pass
// its content on as .rtf files:
//
//   showing:  if (QFileInfo::exists(record.FormatContent)) redtRecord()->LoadFromFile(record.FormatContent, error);
//   storing:  record.Content = redtRecord()->toPlainText();
//             record.FormatContent = GetUniqueTempFileName(".rtf");
//             redtRecord()->SaveToFile(record.FormatContent, error);
class TRichEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TRichEditor(QWidget *parent = nullptr);

    TVkRichEdit *redtRecord() const { return m_edit; }

    // Font sizes the size box lists, in points.
    static const QStringList &fontSizes();
    // The colour box's entries: name and colour; the first, "自动", is the
    // automatic colour (invalid QColor).
    static const QList<QPair<QString, QColor>> &colours();
    // The size box's text as points. An empty box gives 0 and no failure: it
    // is left alone. Otherwise the first reason the text is no size.
    static QString CheckFontSize(const QString &text, int &points);

    // Toolbar. Bold, italic and underline flip their own flag on the selection
    // (or on the typing format when nothing is selected); the buttons' pressed
    // look follows only the selection (redtRecordSelectionChange).
    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();
    // The three alignment buttons; their Tag: 0 left, 1 right, 2 centre.
    void btnLeftAlignClick(QToolButton *button);
    // Bullets on when the first selected paragraph has no numbering, else off.
    void btnNumberClick();
    // Asks for a picture file and inserts it; the clipboard stays as it was.
    void btnPictureClick();
    // false, after telling the user, when the file is not a readable picture.
    bool InsertPicture(const QString &fileName);
    // Each applies its box's value when the box's list closes.
    void cbbFontNamePropertiesCloseUp();
    void cbbColorPropertiesCloseUp();
    void cbbFontSizePropertiesCloseUp();

    // Numbering menu.
    void mniListNumberAsNoneClick() { m_edit->setNumbering(TVkRichEdit::NumberNone); }
    void mniListNumberAsBulletClick() { m_edit->setNumbering(TVkRichEdit::NumberBullet); }
    void mniListNumberAsArabicClick() { m_edit->setNumbering(TVkRichEdit::NumberArabic); }
    void mniListNumberAsLCLetterClick() { m_edit->setNumbering(TVkRichEdit::NumberLCLetter); }
    void mniListNumberAsUCLetterClick() { m_edit->setNumbering(TVkRichEdit::NumberUCLetter); }
    void mniListNumberAsLCRomanClick() { m_edit->setNumbering(TVkRichEdit::NumberLCRoman); }
    void mniClick() { m_edit->setNumbering(TVkRichEdit::NumberUCRoman); }
    void mniListNumberAsSequenceClick() { m_edit->setNumbering(TVkRichEdit::NumberSequence); }

    // Edit menu.
    void mniCopyClick() { m_edit->copy(); }
    void mniCutClick() { m_edit->cut(); }
    void mniPasteClick() { m_edit->paste(); }
    void mniSelPasteClick();
    void mniUndoClick() { m_edit->undo(); }
    void mniFindClick();
    void mniReplaceClick();

    // Mirrors the selection's character and paragraph format in the toolbar;
    // applies nothing back.
    void redtRecordSelectionChange();

    QToolBar *stlbr2() const { return m_toolbar; }
    QToolButton *btnBold() const { return m_bold; }
    QToolButton *btnItalic() const { return m_italic; }
    QToolButton *btnUnderline() const { return m_underline; }
    QToolButton *btnLeftAlign() const { return m_leftAlign; }
    QToolButton *btnCenterAlign() const { return m_centerAlign; }
    QToolButton *btnRightAlign() const { return m_rightAlign; }
    QToolButton *btnNumber() const { return m_number; }
    QToolButton *btnPicture() const { return m_picture; }
    QComboBox *cbbFontName() const { return m_fontName; }
    QComboBox *cbbColor() const { return m_color; }
    QComboBox *cbbFontSize() const { return m_fontSize; }
    QMenu *pmRichEdit() const { return m_editMenu; }
    QMenu *pmNumber() const { return m_numberMenu; }

private:
    void flipStyle(TVkRichEdit::FontStyle style);
    void showError(const QString &text);
    void buildMenus();
    void buildToolbar();

    TVkRichEdit *m_edit;
    QToolBar *m_toolbar;
    QToolButton *m_bold;
    QToolButton *m_italic;
    QToolButton *m_underline;
    QToolButton *m_leftAlign;
    QToolButton *m_centerAlign;
    QToolButton *m_rightAlign;
    QToolButton *m_number;
    QToolButton *m_picture;
    QComboBox *m_fontName;
    QComboBox *m_color;
    QComboBox *m_fontSize;
    QMenu *m_editMenu;
    QMenu *m_numberMenu;
    QAction *m_copy = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_selPaste = nullptr;
    QAction *m_undo = nullptr;
};
