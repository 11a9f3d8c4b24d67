#pragma once

#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

class QMimeData;
class RichEditSearchDialog;

// The rich-edit control of the suite's note editors: character and paragraph
// formats, paragraph numbering, pictures, clipboard with rich text, find and
// replace, and rich text kept in .rtf files.
//
// Character commands act on the selection; with an empty selection they set
// the format that typing at the caret continues with.
class TVkRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    enum FontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
    Q_DECLARE_FLAGS(FontStyles, FontStyle)

    // Paragraph numbering kinds, in the order of the numbering menu.
    enum Numbering {
        NumberNone = 0,
        NumberBullet = 1,
        NumberArabic = 2,
        NumberLCLetter = 3,
        NumberUCLetter = 4,
        NumberLCRoman = 5,
        NumberUCRoman = 6,
        NumberSequence = 7,
    };

    // What paste special offers; rich text is the clipboard's RTF, else its HTML.
    enum class PasteFormat { RichText, RichTextWithoutObjects, PlainText, Bitmap };

    explicit TVkRichEdit(QWidget *parent = nullptr);
    ~TVkRichEdit() override;

    int SelLength() const;
    QString SelText() const;

    // The character attributes of the selection, or of the caret when the
    // selection is empty. A style flag is set only when every selected
    // character has it; a name or size that differs within the selection
    // reads empty or 0.
    FontStyles fontStyles() const;
    QString fontName() const;
    // Whole points, fractions dropped.
    int fontSize() const;

    // Writes the one flag; the others stay as each character has them.
    void setFontStyle(FontStyle style, bool on);
    void setFontName(const QString &name);
    void setFontSize(int points);
    // An invalid colour is the automatic one: the text takes the window-text colour.
    void setFontColor(const QColor &color);

    // Paragraph attributes: written to every paragraph the selection touches,
    // read from the first one.
    Qt::Alignment paragraphAlignment() const;
    void setParagraphAlignment(Qt::Alignment alignment);
    int numbering() const;
    // Numbered paragraphs join the list of the paragraph before them when it
    // is numbered alike, and the number hangs in the indent; kind 0 takes the
    // number and its indent away.
    void setNumbering(int kind);

    // The default font's character height in pixels (at 96 dots per inch).
    void setCharHeight(int pixels);

    // The content as a file: ".txt" is plain text, anything else rich text
    // (a file that is not RTF is read as plain text). On failure the content
    // stays as it was. A load leaves the content unmodified with nothing to undo.
    bool LoadFromFile(const QString &fileName, QString &error);
    bool SaveToFile(const QString &fileName, QString &error) const;

    // Inserts a picture at the caret in place of the selection; false when the
    // bytes are not a picture.
    bool insertPicture(const QByteArray &imageBytes);
    bool insertPicture(const QImage &image);

    QList<PasteFormat> pasteFormats(const QMimeData *source) const;
    bool pasteAs(const QMimeData *source, PasteFormat format);

    // Searching runs from the selection in one direction without wrapping and
    // selects the match; the replace commands search downwards. Nothing is
    // said when nothing is found.
    bool FindNext(const QString &text, QTextDocument::FindFlags flags);
    // Replaces the next match at or after the selection's start.
    bool ReplaceNext(const QString &text, const QString &replacement, QTextDocument::FindFlags flags);
    // Replaces every match from the selection's start as one step to undo;
    // the change and selection signals fire once at the end.
    int ReplaceAll(const QString &text, const QString &replacement, QTextDocument::FindFlags flags);

    // The modeless find and replace dialogs, created once for the control;
    // a non-empty initial text becomes the search text.
    void ExecuteFind(const QString &initialText);
    void ExecuteReplace(const QString &initialText);
    RichEditSearchDialog *findDialog() const;
    RichEditSearchDialog *replaceDialog() const;

Q_SIGNALS:
    // After every change of the selection or the caret.
    void selectionChange();

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    template<typename Change>
    void changeCharFormat(Change change);
    QList<QTextCharFormat> selectedFormats() const;
    QTextDocumentFragment importDocument(QTextDocument &source, bool withObjects);
    bool readRichSource(const QMimeData *source, QTextDocument &into) const;
    void selectMatch(const QTextCursor &match);
    void reportSelection(bool force);
    void presentSearch(QPointer<RichEditSearchDialog> &dialog, const RichEditSearchDialog *other, int mode,
                       const QString &initialText);

    QPointer<RichEditSearchDialog> m_findDialog;
    QPointer<RichEditSearchDialog> m_replaceDialog;
    int m_quiet = 0;
    int m_lastAnchor = -1;
    int m_lastPosition = -1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TVkRichEdit::FontStyles)
