/*
 * Adds note handling to a QTextEdit: formatting, numbering, pictures, clipboard exchange, search,
 * and loading and saving. The format getters and setters both work on character runs cut from the
 * selection by runsBetween, so reading and changing agree on what is selected. A picture is an
 * image format in the text that names a resource of the document holding its bytes, so code that
 * moves pictures between documents has to carry both. Cursor movement, loading and bulk
 * replacement all end in reportSelection, the one place that emits selectionChange; while m_quiet
 * is above zero it stays silent.
 */
#include "TVkRichEdit.h"

#include "LegacyCodec.h"
#include "RichEditSearchDialog.h"
#include "RtfFile.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "wqjTools.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUuid>

#include <cmath>

namespace {

// 宋体 at a character height of 12 pixels.
constexpr qreal kDefaultPointSize = 9.0;
// Room for a list item's number: the hanging part of a numbered paragraph (18 pt).
constexpr qreal kListIndentPixels = 24.0;

// Incoming RTF is accepted under either name; copying out offers it under text/rtf alone.
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

// Shows web addresses as links without making them part of the text: the
// look goes away with the address and is never stored.
class LinkHighlighter : public QSyntaxHighlighter
{
public:
    // The base class makes the document the highlighter's parent, so it is deleted together with
    // that document.
    explicit LinkHighlighter(QTextDocument *document)
        : QSyntaxHighlighter(document)
    {
        m_format.setForeground(QColor(0x00, 0x66, 0xcc));
        m_format.setFontUnderline(true);
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // An address runs until whitespace, an angle bracket, a double quote, CJK punctuation or a
        // full-width form. In Chinese text, where no space follows, the ideographic full stop
        // U+3002 or the full-width comma U+FF0C therefore ends the link.
        static const QRegularExpression address(
            QStringLiteral("(?:\\b(?:https?|ftp|file|news|telnet|gopher)://|\\bmailto:|\\bwww\\.)[^\\s<>\"\\x{3000}-\\x{303f}\\x{ff01}-\\x{ff5e}]+"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = address.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // This colours the text layout only, not the character formats in the document, so the
            // getters and the writers do not see the link look.
            setFormat(int(match.capturedStart()), int(match.capturedLength()), m_format);
        }
    }

private:
    QTextCharFormat m_format;
};

// The family list takes precedence over the older single-family property, and text with neither
// shows in the document's default font. Comparing raw properties instead would make default text
// and text explicitly set to the same font look different.
QString familyOf(const QTextCharFormat &format, const QTextDocument *document)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        return families.first();
    const QString family = format.stringProperty(QTextFormat::FontFamily);
    return family.isEmpty() ? document->defaultFont().family() : family;
}

qreal pointsOf(const QFont &font)
{
    // A QFont sized in pixels reports a point size of -1, hence the conversion at 96 pixels per
    // inch: 12 pixels * 72 / 96 = 9 points.
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
}

// Looks for a point size first, then a pixel size, then the document's default font. Sizes that
// are not positive count as unset.
qreal pointsOf(const QTextCharFormat &format, const QTextDocument *document)
{
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        return format.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0;
    return pointsOf(document->defaultFont());
}

bool isBold(const QTextCharFormat &format)
{
    // Every weight above Medium counts as bold, so DemiBold text also reads as bold, although
    // setFontStyle itself writes only Bold or Normal.
    return format.fontWeight() > QFont::Medium;
}

// The counterpart of kindOf: a kind turned into a format here must be recognised as the same kind
// there, so a new kind needs a case in both.
QTextListFormat listFormatFor(int kind)
{
    QTextListFormat format;
    // One level of indent, measured in the document's indent width, makes room for the number.
    format.setIndent(1);
    switch (kind) {
    case TVkRichEdit::NumberBullet: format.setStyle(QTextListFormat::ListDisc); break;
    case TVkRichEdit::NumberArabic: format.setStyle(QTextListFormat::ListDecimal); break;
    case TVkRichEdit::NumberLCLetter: format.setStyle(QTextListFormat::ListLowerAlpha); break;
    case TVkRichEdit::NumberUCLetter: format.setStyle(QTextListFormat::ListUpperAlpha); break;
    case TVkRichEdit::NumberLCRoman: format.setStyle(QTextListFormat::ListLowerRoman); break;
    case TVkRichEdit::NumberUCRoman: format.setStyle(QTextListFormat::ListUpperRoman); break;
    case TVkRichEdit::NumberSequence:
        // Qt draws no character sequences; numbers in brackets stand in for them.
        format.setStyle(QTextListFormat::ListDecimal);
        // The brackets are more than decoration: they are all that lets kindOf tell this kind from
        // NumberArabic, as both use ListDecimal.
        format.setNumberPrefix(QStringLiteral("("));
        format.setNumberSuffix(QStringLiteral(")"));
        break;
    default: break;
    }
    return format;
}

// Several list styles may share one kind: disc, circle and square are all reported as bullets. A
// style not listed here reads as NumberNone.
int kindOf(const QTextListFormat &format)
{
    switch (format.style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return TVkRichEdit::NumberBullet;
    case QTextListFormat::ListDecimal:
        return format.numberPrefix() == u"(" && format.numberSuffix() == u")" ? TVkRichEdit::NumberSequence
                                                                              : TVkRichEdit::NumberArabic;
    case QTextListFormat::ListLowerAlpha: return TVkRichEdit::NumberLCLetter;
    case QTextListFormat::ListUpperAlpha: return TVkRichEdit::NumberUCLetter;
    case QTextListFormat::ListLowerRoman: return TVkRichEdit::NumberLCRoman;
    case QTextListFormat::ListUpperRoman: return TVkRichEdit::NumberUCRoman;
    default: return TVkRichEdit::NumberNone;
    }
}

// A null list never matches, so callers can pass the textList() of a plain paragraph, or of the
// invalid block before the document's first one.
bool sameNumbering(const QTextList *list, const QTextListFormat &format)
{
    if (!list)
        return false;
    const QTextListFormat own = list->format();
    return own.style() == format.style() && own.indent() == format.indent()
        && own.numberPrefix() == format.numberPrefix() && own.numberSuffix() == format.numberSuffix();
}

// Both end paragraphs are included whole, even if the range only touches the start of the last
// one. An end beyond the text yields an invalid last block, and the loop then simply runs to the
// end of the document.
QList<QTextBlock> blocksBetween(const QTextDocument *document, int start, int end)
{
    QList<QTextBlock> blocks;
    const QTextBlock last = document->findBlock(end);
    for (QTextBlock block = document->findBlock(start); block.isValid(); block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }
    return blocks;
}

// A half-open stretch of document positions with a copy of its format. Holding plain numbers
// rather than fragments lets callers edit the document while they walk a list of these.
struct FormatRange
{
    int start;
    int end;
    QTextCharFormat format;
};

// The character runs of [start, end), cut at its edges.
QList<FormatRange> runsBetween(const QTextDocument *document, int start, int end)
{
    QList<FormatRange> runs;
    for (const QTextBlock &block : blocksBetween(document, start, end)) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the range: a fragment over [10, 18) with a selection of [12,
            // 15) gives the run [12, 15). Fragments outside the range come out with from >= to and
            // are dropped. Paragraph breaks belong to no fragment, so a selection of only a break
            // gives no runs.
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from < to)
                runs.append({from, to, fragment.charFormat()});
        }
    }
    return runs;
}

// Identical pictures side by side can share one run, so a run may be longer than one character.
QList<FormatRange> imageRuns(const QTextDocument &document)
{
    QList<FormatRange> images;
    for (const FormatRange &run : runsBetween(&document, 0, document.characterCount()))
        if (run.format.isImageFormat())
            images.append(run);
    return images;
}

// Resources are looked up by name within a document, so a repeated name would make two pictures
// show the same image. A fresh UUID keeps them apart.
QString newPictureName()
{
    return QStringLiteral("picture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TVkRichEdit::TVkRichEdit(QWidget *parent)
    : QTextEdit(parent)
{
    new LinkHighlighter(document());
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(kDefaultPointSize);
    // QTextEdit passes its font on to the document as the default font, which is what familyOf and
    // pointsOf fall back to.
    setFont(font);
    document()->setIndentWidth(kListIndentPixels);
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The selection stays plain to see while the control has no focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    // One user action can raise both signals. reportSelection compares positions, so listeners
    // still hear of it once.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { reportSelection(false); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { reportSelection(false); });
}

TVkRichEdit::~TVkRichEdit()
{
    // The dialogs are children of this widget and would otherwise be deleted only by the QWidget
    // destructor, after this class's part is gone. Deleting them here lets them go while the
    // editor is still whole. The pointers are QPointers, so a dialog that is already gone is null
    // and deleting it does nothing.
    delete m_findDialog;
    delete m_replaceDialog;
}

// Counts document positions, so a paragraph break adds one.
int TVkRichEdit::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

QString TVkRichEdit::SelText() const
{
    // Qt returns paragraph breaks in this text as U+2029, not as newlines.
    return textCursor().selectedText();
}

// The list is never empty, which is why callers may use first() unchecked. With no selection, or
// one holding only a paragraph break, it contains the format at the cursor.
QList<QTextCharFormat> TVkRichEdit::selectedFormats() const
{
    const QTextCursor cursor = textCursor();
    QList<QTextCharFormat> formats;
    if (cursor.hasSelection()) {
        for (const FormatRange &run : runsBetween(document(), cursor.selectionStart(), cursor.selectionEnd()))
            formats.append(run.format);
    }
    if (formats.isEmpty())
        formats.append(cursor.charFormat());
    return formats;
}

TVkRichEdit::FontStyles TVkRichEdit::fontStyles() const
{
    const QList<QTextCharFormat> formats = selectedFormats();
    // A style is on only if every run has it: a selection of a bold word and a plain one reports
    // bold as off.
    auto all = [&formats](auto has) { return std::all_of(formats.begin(), formats.end(), has); };
    FontStyles styles;
    styles.setFlag(fsBold, all(isBold));
    styles.setFlag(fsItalic, all([](const QTextCharFormat &f) { return f.fontItalic(); }));
    styles.setFlag(fsUnderline, all([](const QTextCharFormat &f) { return f.fontUnderline(); }));
    styles.setFlag(fsStrikeOut, all([](const QTextCharFormat &f) { return f.fontStrikeOut(); }));
    return styles;
}

// An empty name means that the selection mixes families.
QString TVkRichEdit::fontName() const
{
    const QList<QTextCharFormat> formats = selectedFormats();
    const QString name = familyOf(formats.first(), document());
    for (const QTextCharFormat &format : formats)
        if (familyOf(format, document()) != name)
            return QString();
    return name;
}

// A result of 0 means that the selection mixes sizes.
int TVkRichEdit::fontSize() const
{
    const QList<QTextCharFormat> formats = selectedFormats();
    const qreal points = pointsOf(formats.first(), document());
    for (const QTextCharFormat &format : formats)
        if (!qFuzzyCompare(pointsOf(format, document()), points))
            return 0;
    // Fractions are cut, so 10.5 points reads as 10. The small addition stops a size such as
    // 11.9999999, left by a pixel conversion, from dropping to 11.
    return int(std::floor(points + 1e-6));
}

// Shared by all character-format setters. The change is a callable that alters a format in place;
// it runs once on the typing format when nothing is selected, otherwise once per run of the
// selection.
template<typename Change>
void TVkRichEdit::changeCharFormat(Change change)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = cursor.charFormat();
        // Typing on after a picture gives text, not another picture.
        if (typing.isImageFormat()) {
            // These properties make a format a picture; clearing them leaves the font and colour
            // for the text typed next.
            for (int property : {int(QTextFormat::ObjectType), int(QTextFormat::ImageName),
                                 int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight)})
                typing.clearProperty(property);
        }
        change(typing);
        setCurrentCharFormat(typing);
        return;
    }
    // Run by run, so that whatever the command does not touch stays as each
    // character had it.
    const QList<FormatRange> runs = runsBetween(document(), cursor.selectionStart(), cursor.selectionEnd());
    // A separate cursor does the edits, so the user's selection stays where it is. The edit block
    // makes the whole change one undo step.
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const FormatRange &run : runs) {
        QTextCharFormat format = run.format;
        change(format);
        edit.setPosition(run.start);
        edit.setPosition(run.end, QTextCursor::KeepAnchor);
        // Replaces the run's format instead of merging into it, because a merge cannot remove a
        // property and several callers clear some. Formatting moves no text, so the remaining
        // positions stay valid.
        edit.setCharFormat(format);
    }
    edit.endEditBlock();
}

void TVkRichEdit::setFontStyle(FontStyle style, bool on)
{
    changeCharFormat([style, on](QTextCharFormat &format) {
        switch (style) {
        case fsBold: format.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
        case fsItalic: format.setFontItalic(on); break;
        case fsUnderline: format.setFontUnderline(on); break;
        case fsStrikeOut: format.setFontStrikeOut(on); break;
        }
    });
}

void TVkRichEdit::setFontName(const QString &name)
{
    changeCharFormat([&name](QTextCharFormat &format) {
        // Clears the single-family property so that no second, contradicting name stays in the
        // format beside the list.
        format.clearProperty(QTextFormat::FontFamily);
        format.setFontFamilies(QStringList{name});
    });
}

void TVkRichEdit::setFontSize(int points)
{
    changeCharFormat([points](QTextCharFormat &format) {
        // A format can hold a pixel size and a point size at once; dropping the former leaves one
        // size.
        format.clearProperty(QTextFormat::FontPixelSize);
        format.setFontPointSize(points);
    });
}

// An invalid colour removes the text's own colour, so that it is drawn in the control's default
// text colour again.
void TVkRichEdit::setFontColor(const QColor &color)
{
    changeCharFormat([&color](QTextCharFormat &format) {
        if (color.isValid())
            format.setForeground(color);
        else
            format.clearForeground();
    });
}

// Only the first selected paragraph is looked at, whatever the others have.
Qt::Alignment TVkRichEdit::paragraphAlignment() const
{
    const QTextBlock block = document()->findBlock(textCursor().selectionStart());
    return block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

void TVkRichEdit::setParagraphAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    // The format holds nothing but the alignment, so merging leaves indents and list membership of
    // the selected paragraphs alone.
    textCursor().mergeBlockFormat(format);
}

int TVkRichEdit::numbering() const
{
    const QTextBlock block = document()->findBlock(textCursor().selectionStart());
    return block.textList() ? kindOf(block.textList()->format()) : NumberNone;
}

void TVkRichEdit::setNumbering(int kind)
{
    // The check relies on NumberNone being the lowest and NumberSequence the highest kind.
    if (kind < NumberNone || kind > NumberSequence)
        return;
    const QTextCursor selection = textCursor();
    const QList<QTextBlock> blocks = blocksBetween(document(), selection.selectionStart(), selection.selectionEnd());
    QTextCursor edit(document());
    edit.beginEditBlock();
    if (kind == NumberNone) {
        for (const QTextBlock &block : blocks) {
            if (QTextList *list = block.textList())
                list->remove(block);
            // Removing keeps the list's indent on the paragraph; the number's room goes as well.
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            format.setTextIndent(0);
            edit.setPosition(block.position());
            // The format was read after the paragraph left its list. Read earlier, it would still
            // name the list, and writing it back would put the paragraph in again.
            edit.setBlockFormat(format);
        }
    } else {
        const QTextListFormat format = listFormatFor(kind);
        // Paragraphs join the list they continue, so the count goes on.
        QTextList *list = nullptr;
        // The first paragraph's own list is preferred, then that of the paragraph just before it.
        // With items 1 and 2 above a plain paragraph, choosing the same numbering on that
        // paragraph makes it item 3; a different kind starts a new list at 1.
        if (sameNumbering(blocks.first().textList(), format))
            list = blocks.first().textList();
        else if (sameNumbering(blocks.first().previous().textList(), format))
            list = blocks.first().previous().textList();
        for (const QTextBlock &block : blocks) {
            if (list && block.textList() == list)
                continue;
            if (list) {
                list->add(block);
            } else {
                edit.setPosition(block.position());
                // createList makes this paragraph the first item; the later ones are then added to
                // the same list, so they count on from it.
                list = edit.createList(format);
            }
        }
    }
    edit.endEditBlock();
}

void TVkRichEdit::setCharHeight(int pixels)
{
    QFont font = this->font();
    // For example, 16 pixels become 12 points. This changes the default font, so text with a size
    // of its own keeps it.
    font.setPointSizeF(pixels * 72.0 / 96.0);
    setFont(font);
}

// Both failures return before the document is touched, so the old content survives them. Once the
// bytes are read, loading succeeds: content that RtfReader rejects is shown as plain text.
bool TVkRichEdit::LoadFromFile(const QString &fileName, QString &error)
{
    error.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法打开文件“%1”：%2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(fileName, file.errorString());
        return false;
    }

    {
        // Holds back the control's signals during the swap, so listeners do not react to a
        // half-loaded document.
        const QSignalBlocker quiet(this);
        ++m_quiet;
        // Switching undo off discards the history, so the user cannot undo back into the
        // previously loaded note.
        document()->setUndoRedoEnabled(false);
        bool plain = QFileInfo(fileName).suffix().compare(u"txt", Qt::CaseInsensitive) == 0;
        QString notRtf;
        // The reader's reason is not passed to the caller, as a failure here only selects the
        // plain-text path. setPlainText then replaces whatever the document holds.
        if (!plain && !RtfReader().read(bytes, *document(), notRtf))
            plain = true;
        if (plain)
            document()->setPlainText(LegacyCodec::decodeAuto(bytes));
        document()->setUndoRedoEnabled(true);
        document()->setModified(false);
        moveCursor(QTextCursor::Start);
        // Must come before the forced report below, because force does not override m_quiet.
        --m_quiet;
    }
    Q_EMIT textChanged();
    // Forced because the cursor may stand at position 0 both before and after, while the format
    // there has changed.
    reportSelection(true);
    return true;
}

// The suffix decides: .txt writes the bare text, anything else RTF. WriteTextToFile signals
// failure with a negative result.
bool TVkRichEdit::SaveToFile(const QString &fileName, QString &error) const
{
    error.clear();
    if (QFileInfo(fileName).suffix().compare(u"txt", Qt::CaseInsensitive) == 0)
        return WriteTextToFile(toPlainText(), fileName, false, &error) >= 0;
    return RtfFile::save(*document(), fileName, error);
}

bool TVkRichEdit::insertPicture(const QByteArray &imageBytes)
{
    QBuffer buffer;
    buffer.setData(imageBytes);
    QImageReader reader(&buffer);
    // Asked before reading, while the reader can still tell the format from the data.
    const QByteArray kind = reader.format();
    QImage image;
    // The image is decoded even when its original bytes are kept, both to reject unreadable data
    // and to learn its size.
    if (!reader.read(&image))
        return false;
    // PNG and JPEG pictures are kept as they came; others are stored as PNG.
    QByteArray stored = imageBytes;
    if (kind != "png" && kind != "jpeg") {
        stored.clear();
        QBuffer out(&stored);
        out.open(QIODevice::WriteOnly);
        if (!image.save(&out, "PNG"))
            return false;
    }
    const QString name = newPictureName();
    // The resource is registered before the text refers to it, so the picture can be found as soon
    // as it is laid out.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), stored);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());

    QTextCursor cursor = textCursor();
    // Removing the selection and inserting the picture form one undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertImage(format);
    cursor.endEditBlock();
    setTextCursor(cursor);
    return true;
}

// Encodes the image as PNG and hands it to the overload for bytes, so both ways of inserting store
// pictures alike.
bool TVkRichEdit::insertPicture(const QImage &image)
{
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    return image.save(&out, "PNG") && insertPicture(bytes);
}

// Tries RTF under each of its names, then HTML; RTF that cannot be read therefore still leaves the
// HTML as a fallback. The result is false if neither gives content.
bool TVkRichEdit::readRichSource(const QMimeData *source, QTextDocument &into) const
{
    // Text without a size or font of its own must resolve in the staged document as it does here.
    into.setDefaultFont(document()->defaultFont());
    into.setIndentWidth(document()->indentWidth());
    for (const QString &mime : {kRtfMime, kRtfMimeAlt}) {
        if (source->hasFormat(mime)) {
            QString error;
            if (RtfReader().read(source->data(mime), into, error))
                return true;
        }
    }
    if (source->hasHtml()) {
        into.setHtml(source->html());
        return true;
    }
    return false;
}

// Alters source in place, so it must be given a throwaway document. The returned fragment is ready
// for insertion here, with its picture data already registered in this document.
QTextDocumentFragment TVkRichEdit::importDocument(QTextDocument &source, bool withObjects)
{
    const QList<FormatRange> images = imageRuns(source);
    QTextCursor edit(&source);
    // From the back, so the positions still ahead stay right.
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        edit.setPosition(it->start);
        edit.setPosition(it->end, QTextCursor::KeepAnchor);
        if (!withObjects) {
            edit.removeSelectedText();
            continue;
        }
        // Pictures take names of this document's own, so that they meet no
        // picture already here.
        QTextImageFormat format = it->format.toImageFormat();
        const QVariant picture = source.resource(QTextDocument::ImageResource, QUrl(format.name()));
        // A picture whose data the source does not hold keeps its old name.
        if (!picture.isValid())
            continue;
        const QString name = newPictureName();
        document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        format.setName(name);
        edit.setCharFormat(format);
    }
    return QTextDocumentFragment(&source);
}

// Judges by the formats offered, without parsing them, so pasteAs can still fail for a format
// listed here.
QList<TVkRichEdit::PasteFormat> TVkRichEdit::pasteFormats(const QMimeData *source) const
{
    QList<PasteFormat> formats;
    if (!source)
        return formats;
    if (source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt) || source->hasHtml())
        formats << PasteFormat::RichText << PasteFormat::RichTextWithoutObjects;
    if (source->hasText())
        formats << PasteFormat::PlainText;
    if (source->hasImage())
        formats << PasteFormat::Bitmap;
    return formats;
}

bool TVkRichEdit::pasteAs(const QMimeData *source, PasteFormat format)
{
    // This also covers a null source, for which pasteFormats returns an empty list.
    if (isReadOnly() || !pasteFormats(source).contains(format))
        return false;
    QTextCursor cursor = textCursor();
    switch (format) {
    case PasteFormat::RichText:
    case PasteFormat::RichTextWithoutObjects: {
        QTextDocument staged;
        if (!readRichSource(source, staged))
            return false;
        // Inserting a fragment replaces the current selection, as insertText does below.
        cursor.insertFragment(importDocument(staged, format == PasteFormat::RichText));
        break;
    }
    case PasteFormat::PlainText:
        cursor.insertText(source->text());
        break;
    case PasteFormat::Bitmap:
        // Returns directly because insertPicture places the cursor itself. Data that is not a
        // QImage converts to a null image and gives false.
        return insertPicture(qvariant_cast<QImage>(source->imageData()));
    }
    // textCursor() returned a copy; without this the visible cursor would not take over its
    // position.
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

// Offers the selection as plain text, HTML and RTF at once, so the receiver can take the richest
// form it knows. The caller owns the returned object.
QMimeData *TVkRichEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QTextEdit::createMimeDataFromSelection();
    const QTextDocumentFragment fragment = cursor.selection();
    auto *mime = new QMimeData;
    mime->setText(fragment.toPlainText());
    mime->setHtml(fragment.toHtml());

    // RTF carries the pictures along, to another note or another program.
    QTextDocument copy;
    copy.setDefaultFont(document()->defaultFont());
    copy.setIndentWidth(document()->indentWidth());
    QTextCursor(&copy).insertFragment(fragment);
    for (const FormatRange &image : imageRuns(copy)) {
        const QUrl name(image.format.toImageFormat().name());
        // RtfWriter is given only the copy, so each picture's data is looked up here by name and
        // registered there under the same name.
        copy.addResource(QTextDocument::ImageResource, name, document()->resource(QTextDocument::ImageResource, name));
    }
    mime->setData(kRtfMime, RtfWriter().write(copy));
    return mime;
}

// Adds RTF and images to what QTextEdit accepts; each has its own branch in insertFromMimeData.
bool TVkRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt) || source->hasImage()
        || QTextEdit::canInsertFromMimeData(source);
}

void TVkRichEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    // RTF goes first, so a source offering both RTF and a bitmap is pasted as text.
    if (source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt)) {
        pasteAs(source, PasteFormat::RichText);
        return;
    }
    // An image that comes with HTML is left to QTextEdit, which inserts the HTML.
    if (source->hasImage() && !source->hasHtml()) {
        pasteAs(source, PasteFormat::Bitmap);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

bool TVkRichEdit::FindNext(const QString &text, QTextDocument::FindFlags flags)
{
    if (text.isEmpty())
        return false;
    // Searching from a cursor with a selection starts beyond it, so repeated calls step from match
    // to match. There is no wrap-around: at the end the result is false and the selection stays.
    const QTextCursor found = document()->find(text, textCursor(), flags);
    if (found.isNull())
        return false;
    selectMatch(found);
    return true;
}

bool TVkRichEdit::ReplaceNext(const QString &text, const QString &replacement, QTextDocument::FindFlags flags)
{
    if (text.isEmpty() || isReadOnly())
        return false;
    flags &= ~QTextDocument::FindBackward;
    // Starts at the beginning of the selection, so a match that FindNext has just selected is the
    // one replaced. The search only runs forward, which is why the backward flag is removed.
    QTextCursor found = document()->find(text, textCursor().selectionStart(), flags);
    if (found.isNull())
        return false;
    found.insertText(replacement);
    // After insertText the cursor stands behind the replacement with nothing selected, so the next
    // call goes on from there.
    selectMatch(found);
    return true;
}

// Replaces from the start of the selection to the end of the document, without wrapping to the
// text before it, and returns the number of replacements. All of them are undone in one step.
int TVkRichEdit::ReplaceAll(const QString &text, const QString &replacement, QTextDocument::FindFlags flags)
{
    if (text.isEmpty() || isReadOnly())
        return 0;
    flags &= ~QTextDocument::FindBackward;
    int count = 0;
    ++m_quiet;
    QTextCursor edit(document());
    edit.beginEditBlock();
    int from = textCursor().selectionStart();
    for (;;) {
        QTextCursor found = document()->find(text, from, flags);
        if (found.isNull())
            break;
        found.insertText(replacement);
        // Continuing behind the inserted text keeps a replacement that contains the search text
        // from being matched again. Replacing "a" with "aa" in "aba" gives "aaba" and goes on from
        // 2, then gives "aabaa" and goes on from 5, and ends with a count of 2.
        from = found.position();
        ++count;
    }
    edit.endEditBlock();
    --m_quiet;
    reportSelection(true);
    return count;
}

void TVkRichEdit::selectMatch(const QTextCursor &match)
{
    setTextCursor(match);
    ensureCursorVisible();
}

// Null until ExecuteFind has first been called; replaceDialog likewise waits for ExecuteReplace.
RichEditSearchDialog *TVkRichEdit::findDialog() const
{
    return m_findDialog;
}

RichEditSearchDialog *TVkRichEdit::replaceDialog() const
{
    return m_replaceDialog;
}

void TVkRichEdit::ExecuteFind(const QString &initialText)
{
    presentSearch(m_findDialog, m_replaceDialog, RichEditSearchDialog::Find, initialText);
}

void TVkRichEdit::ExecuteReplace(const QString &initialText)
{
    presentSearch(m_replaceDialog, m_findDialog, RichEditSearchDialog::Replace, initialText);
}

// Creates the dialog on first use and reuses it later. It is taken by reference so that the new
// dialog lands in the member the caller passed.
void TVkRichEdit::presentSearch(QPointer<RichEditSearchDialog> &dialog, const RichEditSearchDialog *other,
                                int mode, const QString &initialText)
{
    if (!dialog) {
        dialog = new RichEditSearchDialog(RichEditSearchDialog::Mode(mode), this);
        // The one made later starts from what the other one searched for.
        if (other)
            dialog->setSearchText(other->searchText());
    }
    // Given text overrides what the dialog holds; empty text leaves the earlier search in place.
    if (!initialText.isEmpty())
        dialog->setSearchText(initialText);
    dialog->present();
}

void TVkRichEdit::reportSelection(bool force)
{
    if (m_quiet)
        return;
    const QTextCursor cursor = textCursor();
    // The anchor is compared too, so the same stretch selected in the other direction counts as a
    // change.
    if (!force && cursor.anchor() == m_lastAnchor && cursor.position() == m_lastPosition)
        return;
    // Stored before the signal, so a listener that causes another call here does not set off the
    // same report again.
    m_lastAnchor = cursor.anchor();
    m_lastPosition = cursor.position();
    Q_EMIT selectionChange();
}
