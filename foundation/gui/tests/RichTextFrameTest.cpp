#include "LegacyCodec.h"
#include "PasteSpecialDialog.h"
#include "RichEditSearchDialog.h"
#include "ScriptedMessageService.h"
#include "TRichEditor.h"
#include "TestHome.h"
#include "wqjTools.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = currentTestHome() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QString writePicture(const QString &name, QColor colour)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = currentTestHome() + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

struct Picture
{
    int position;
    QImage image;
};

QList<Picture> picturesIn(const TVkRichEdit *edit)
{
    QList<Picture> pictures;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant data = edit->document()->resource(QTextDocument::ImageResource,
                                                             QUrl(format.toImageFormat().name()));
            QImage image = data.userType() == QMetaType::QImage ? data.value<QImage>()
                                                                : QImage::fromData(data.toByteArray());
            pictures.append({it.fragment().position(), image});
        }
    }
    return pictures;
}

class RichFrame : public ::testing::Test
{
protected:
    ScriptedMessageService messages;
    TRichEditor frame;
    TVkRichEdit *edit = frame.redtRecord();

    void SetUp() override
    {
        frame.resize(640, 360);
        frame.show();
        QApplication::clipboard()->clear();
    }

    void select(int from, int to)
    {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }

    void caretAt(int position) { select(position, position); }

    // The format of the character at position.
    QTextCharFormat charAt(int position) const
    {
        QTextCursor cursor(edit->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    void formatRange(int from, int to, const QTextCharFormat &format)
    {
        QTextCursor cursor(edit->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }

    QTextBlock block(int number) const { return edit->document()->findBlockByNumber(number); }
};

// --- character commands -------------------------------------------------------

TEST_F(RichFrame, StyleButtonsFlipTheirOwnFlagOnTheSelection)
{
    struct Case
    {
        void (TRichEditor::*click)();
        std::function<bool(const QTextCharFormat &)> has;
    };
    const QList<Case> cases = {
        {&TRichEditor::btnBoldClick, [](const QTextCharFormat &f) { return f.fontWeight() == QFont::Bold; }},
        {&TRichEditor::btnItalicClick, [](const QTextCharFormat &f) { return f.fontItalic(); }},
        {&TRichEditor::btnUnderlineClick, [](const QTextCharFormat &f) { return f.fontUnderline(); }},
    };
    for (const Case &c : cases) {
        edit->setPlainText(QStringLiteral("甲乙丙丁"));
        select(0, 2);
        (frame.*c.click)();
        EXPECT_TRUE(c.has(charAt(0)));
        EXPECT_TRUE(c.has(charAt(1)));
        EXPECT_FALSE(c.has(charAt(2)));
        (frame.*c.click)();
        EXPECT_FALSE(c.has(charAt(0)));
        EXPECT_FALSE(c.has(charAt(1)));
    }
}

TEST_F(RichFrame, StyleButtonKeepsTheOtherFlagsOfEachCharacter)
{
    edit->setPlainText(QStringLiteral("甲乙丙丁"));
    QTextCharFormat struckItalic;
    struckItalic.setFontStrikeOut(true);
    struckItalic.setFontItalic(true);
    formatRange(0, 1, struckItalic);

    select(0, 3);
    frame.btnBoldClick();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(charAt(i).fontWeight(), QFont::Bold) << i;
    EXPECT_TRUE(charAt(0).fontStrikeOut());
    EXPECT_TRUE(charAt(0).fontItalic());
    EXPECT_FALSE(charAt(1).fontStrikeOut());
    EXPECT_FALSE(charAt(1).fontItalic());
    // A selection only partly italic reads as not italic, so italic goes on for all of it.
    frame.btnItalicClick();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(charAt(i).fontItalic()) << i;
    EXPECT_TRUE(charAt(0).fontStrikeOut());
}

TEST_F(RichFrame, BoldWithoutSelectionAppliesToTypingAndShowsAtTheNextCaretMove)
{
    edit->setPlainText(QStringLiteral("ab"));
    caretAt(2);
    frame.btnBoldClick();
    EXPECT_EQ(charAt(1).fontWeight(), QFont::Normal) << "existing text stays as it was";
    EXPECT_FALSE(frame.btnBold()->isChecked());

    QTest::keyClicks(edit, QStringLiteral("c"));
    EXPECT_EQ(charAt(2).fontWeight(), QFont::Bold);
    EXPECT_TRUE(frame.btnBold()->isChecked());
    caretAt(1);
    EXPECT_FALSE(frame.btnBold()->isChecked());
}

TEST_F(RichFrame, SizeBoxAppliesWholePointsAndRefusesWhatIsNoSize)
{
    struct Case
    {
        QString text;
        qreal size;       // expected size of the selection afterwards
        QString failure;  // expected message, empty for none
    };
    const QList<Case> cases = {
        {QStringLiteral("16"), 16, QString()},
        {QStringLiteral(" 20 "), 20, QString()},
        {QString(), 9, QString()},
        {QStringLiteral("  "), 9, QString()},
        {QStringLiteral("大"), 9, QStringLiteral("“大”不是有效的整数值")},
        {QStringLiteral("12.5"), 9, QStringLiteral("“12.5”不是有效的整数值")},
        {QStringLiteral("0"), 9, QStringLiteral("字号必须在 1 到 1638 之间")},
        {QStringLiteral("5000"), 9, QStringLiteral("字号必须在 1 到 1638 之间")},
    };
    for (const Case &c : cases) {
        messages.clear();
        edit->document()->setPlainText(QStringLiteral("春眠不觉晓"));
        select(0, 2);
        frame.cbbFontSize()->setEditText(c.text);
        frame.cbbFontSizePropertiesCloseUp();
        EXPECT_EQ(edit->fontSize(), int(c.size)) << qPrintable(c.text);
        EXPECT_EQ(messages.texts(), c.failure.isEmpty() ? QStringList() : QStringList{c.failure}) << qPrintable(c.text);
    }
}

TEST_F(RichFrame, SizeBoxShowsWholePointsOfTheSelectionAndAnEmptyBoxIsLeftAlone)
{
    edit->setPlainText(QStringLiteral("一二三"));
    QTextCharFormat halfPoint;
    halfPoint.setFontPointSize(10.5);
    formatRange(0, 1, halfPoint);
    QTextCharFormat unlisted;
    unlisted.setFontPointSize(13);
    formatRange(1, 2, unlisted);

    select(0, 1);
    EXPECT_EQ(frame.cbbFontSize()->currentText(), QStringLiteral("10"));
    select(1, 2);
    EXPECT_EQ(frame.cbbFontSize()->currentText(), QString());
    // Opening and closing the list without a choice changes nothing and says nothing.
    frame.cbbFontSizePropertiesCloseUp();
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(charAt(1).fontPointSize(), 13);
    select(0, 3);
    EXPECT_EQ(frame.cbbFontSize()->currentText(), QString()) << "mixed sizes";
}

TEST_F(RichFrame, ClosingTheSizeListAppliesWhatItShows)
{
    edit->setPlainText(QStringLiteral("夜来风雨声"));
    select(0, 2);
    QComboBox *size = frame.cbbFontSize();
    size->setCurrentIndex(size->findText(QStringLiteral("28")));
    EXPECT_EQ(edit->fontSize(), 9) << "choosing alone applies nothing";
    size->showPopup();
    size->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->fontSize(), 28);
}

TEST_F(RichFrame, FontAndColourBoxesApplyWhenTheirListCloses)
{
    edit->setPlainText(QStringLiteral("床前明月光"));
    select(0, 2);
    QComboBox *fonts = frame.cbbFontName();
    ASSERT_GT(fonts->count(), 0);
    const QString family = fonts->itemText(fonts->count() - 1);
    fonts->setCurrentIndex(fonts->count() - 1);
    frame.cbbFontNamePropertiesCloseUp();
    EXPECT_EQ(charAt(0).fontFamilies().toStringList(), QStringList{family});
    EXPECT_EQ(edit->fontName(), family);
    EXPECT_EQ(frame.cbbFontName()->currentText(), family) << "font box follows the selection";

    QComboBox *colours = frame.cbbColor();
    EXPECT_EQ(colours->currentText(), QStringLiteral("黑色"));
    colours->setCurrentIndex(colours->findText(QStringLiteral("红色")));
    frame.cbbColorPropertiesCloseUp();
    EXPECT_EQ(charAt(1).foreground().color(), QColor(Qt::red));
    colours->setCurrentIndex(colours->findText(QStringLiteral("自动")));
    frame.cbbColorPropertiesCloseUp();
    EXPECT_FALSE(charAt(1).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(charAt(2).hasProperty(QTextFormat::ForegroundBrush));

    // A selection in a font that is not installed selects nothing; closing
    // the list then leaves the text alone.
    QTextCharFormat missing;
    missing.setFontFamilies(QStringList{QStringLiteral("不存在的字体")});
    formatRange(3, 5, missing);
    select(3, 5);
    EXPECT_EQ(frame.cbbFontName()->currentIndex(), -1);
    frame.cbbFontNamePropertiesCloseUp();
    EXPECT_EQ(charAt(3).fontFamilies().toStringList(), QStringList{QStringLiteral("不存在的字体")});
}

// --- paragraph commands -------------------------------------------------------

TEST_F(RichFrame, AlignmentButtonsSetEverySelectedParagraphAndShowOnePressed)
{
    edit->setPlainText(QStringLiteral("第一段\n第二段\n第三段"));
    const QList<QPair<QToolButton *, Qt::Alignment>> cases = {
        {frame.btnRightAlign(), Qt::AlignRight},
        {frame.btnCenterAlign(), Qt::AlignHCenter},
        {frame.btnLeftAlign(), Qt::AlignLeft},
    };
    for (const auto &[button, alignment] : cases) {
        select(1, 6);
        frame.btnLeftAlignClick(button);
        EXPECT_EQ(block(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, alignment);
        EXPECT_EQ(block(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, alignment);
        EXPECT_EQ(block(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        for (QToolButton *each : {frame.btnLeftAlign(), frame.btnCenterAlign(), frame.btnRightAlign()})
            EXPECT_EQ(each->isChecked(), each == button);
    }

    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    QTextCursor(block(2)).mergeBlockFormat(justified);
    select(1, 6);
    frame.btnLeftAlignClick(frame.btnRightAlign());
    caretAt(block(2).position() + 1);
    for (QToolButton *each : {frame.btnLeftAlign(), frame.btnCenterAlign(), frame.btnRightAlign()})
        EXPECT_FALSE(each->isChecked());
    caretAt(1);
    EXPECT_TRUE(frame.btnRightAlign()->isChecked());
}

TEST_F(RichFrame, NumberingMenuNumbersSelectedParagraphsWithAHangingIndent)
{
    const QList<QPair<QString, QTextListFormat::Style>> cases = {
        {QStringLiteral("标点"), QTextListFormat::ListDisc},
        {QStringLiteral("数字编号"), QTextListFormat::ListDecimal},
        {QStringLiteral("小写字母"), QTextListFormat::ListLowerAlpha},
        {QStringLiteral("大写字母"), QTextListFormat::ListUpperAlpha},
        {QStringLiteral("小写罗马"), QTextListFormat::ListLowerRoman},
        {QStringLiteral("大写罗马"), QTextListFormat::ListUpperRoman},
        {QStringLiteral("转角编号"), QTextListFormat::ListDecimal},
    };
    const QList<QAction *> items = frame.pmNumber()->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("取消编号"));
    for (int kind = 1; kind <= 7; ++kind) {
        const auto &[caption, style] = cases.at(kind - 1);
        edit->setPlainText(QStringLiteral("买菜\n做饭\n洗碗"));
        select(1, 4);
        ASSERT_EQ(items.at(kind)->text(), caption);
        items.at(kind)->trigger();
        EXPECT_EQ(edit->numbering(), kind) << qPrintable(caption);
        QTextList *list = block(0).textList();
        ASSERT_NE(list, nullptr) << qPrintable(caption);
        EXPECT_EQ(list->format().style(), style);
        EXPECT_EQ(block(1).textList(), list);
        EXPECT_EQ(block(2).textList(), nullptr);
        if (kind == TVkRichEdit::NumberSequence) {
            EXPECT_EQ(list->itemText(block(1)), QStringLiteral("(2)"));
        }

        // The text moves right to leave the number at least 10 points of room.
        const qreal textStart = edit->cursorRect(QTextCursor(block(0))).left();
        const qreal plainStart = edit->cursorRect(QTextCursor(block(2))).left();
        EXPECT_GE(textStart - plainStart, 10 * 96 / 72.0) << qPrintable(caption);

        select(0, 4);
        frame.mniListNumberAsNoneClick();
        EXPECT_EQ(edit->numbering(), 0);
        for (int b = 0; b < 2; ++b) {
            EXPECT_EQ(block(b).textList(), nullptr);
            EXPECT_EQ(block(b).blockFormat().indent(), 0);
            EXPECT_EQ(block(b).blockFormat().textIndent(), 0);
        }
        EXPECT_EQ(edit->cursorRect(QTextCursor(block(0))).left(), plainStart);
    }
}

TEST_F(RichFrame, NumberingGoesOnInTheListOfThePreviousParagraph)
{
    edit->setPlainText(QStringLiteral("一\n二\n三"));
    select(0, 2);
    frame.mniListNumberAsArabicClick();
    caretAt(block(2).position());
    frame.mniListNumberAsArabicClick();
    ASSERT_NE(block(2).textList(), nullptr);
    EXPECT_EQ(block(2).textList(), block(0).textList());
    EXPECT_EQ(block(2).textList()->itemText(block(2)), QStringLiteral("3."));
}

TEST_F(RichFrame, NumberButtonTogglesBullets)
{
    struct Case
    {
        int before;
        int after;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{7, 0}}) {
        edit->setPlainText(QStringLiteral("一行"));
        edit->setNumbering(c.before);
        frame.btnNumberClick();
        EXPECT_EQ(edit->numbering(), c.after) << c.before;
    }
}

// --- find and replace ---------------------------------------------------------

TEST_F(RichFrame, FindRunsOneWayFromTheSelectionWithoutWrapping)
{
    edit->setPlainText(QStringLiteral("苹果，香蕉，苹果"));
    caretAt(edit->toPlainText().size());
    const QString apple = QStringLiteral("苹果");
    EXPECT_FALSE(edit->FindNext(apple, {}));
    EXPECT_EQ(edit->textCursor().position(), 8) << "nothing found: the caret stays";
    EXPECT_TRUE(messages.requests().isEmpty());

    EXPECT_TRUE(edit->FindNext(apple, QTextDocument::FindBackward));
    EXPECT_EQ(edit->textCursor().selectionStart(), 6);
    EXPECT_TRUE(edit->FindNext(apple, QTextDocument::FindBackward));
    EXPECT_EQ(edit->textCursor().selectionStart(), 0);
    EXPECT_FALSE(edit->FindNext(apple, QTextDocument::FindBackward));
    EXPECT_EQ(edit->SelText(), apple);
    EXPECT_TRUE(edit->FindNext(apple, {}));
    EXPECT_EQ(edit->textCursor().selectionStart(), 6);
}

TEST_F(RichFrame, FindHonoursWholeWordAndMatchCase)
{
    const struct
    {
        QTextDocument::FindFlags flags;
        int found;
    } cases[] = {
        {{}, 0},
        {QTextDocument::FindCaseSensitively, 10},
        {QTextDocument::FindWholeWords, 0},
        {QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords, 16},
    };
    for (const auto &c : cases) {
        edit->setPlainText(QStringLiteral("APPLE pineapple apple"));
        caretAt(0);
        ASSERT_TRUE(edit->FindNext(QStringLiteral("apple"), c.flags)) << int(c.flags);
        EXPECT_EQ(edit->textCursor().selectionStart(), c.found) << int(c.flags);
    }
}

TEST_F(RichFrame, ReplaceChangesTheMatchAtTheSelectionAndReplaceAllIsOneStep)
{
    edit->setPlainText(QStringLiteral("会议，会议，会议"));
    caretAt(0);
    const QString meeting = QStringLiteral("会议");
    const QString talk = QStringLiteral("讨论");
    ASSERT_TRUE(edit->FindNext(meeting, {}));
    EXPECT_TRUE(edit->ReplaceNext(meeting, talk, {}));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("讨论，会议，会议")) << "the match the user saw";

    QSignalSpy changes(edit, &QTextEdit::textChanged);
    QSignalSpy selections(edit, &TVkRichEdit::selectionChange);
    EXPECT_EQ(edit->ReplaceAll(meeting, talk, {}), 2);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("讨论，讨论，讨论"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(selections.count(), 1);
    edit->undo();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("讨论，会议，会议"));

    caretAt(edit->toPlainText().size());
    EXPECT_EQ(edit->ReplaceAll(meeting, talk, {}), 0) << "only matches that follow";
    EXPECT_FALSE(edit->ReplaceNext(meeting, talk, {}));
}

TEST_F(RichFrame, SearchDialogsAreMadeOnceAndShareTheSearchText)
{
    edit->setPlainText(QStringLiteral("春天的花，秋天的月，春天的风"));
    select(0, 2);
    frame.mniFindClick();
    RichEditSearchDialog *find = edit->findDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->windowTitle(), QStringLiteral("查找"));
    EXPECT_EQ(find->searchText(), QStringLiteral("春天"));
    EXPECT_TRUE(find->btnFindNextClick());
    EXPECT_EQ(edit->textCursor().selectionStart(), 10);
    EXPECT_FALSE(find->btnFindNextClick());

    caretAt(edit->toPlainText().size());
    frame.mniReplaceClick();
    RichEditSearchDialog *replace = edit->replaceDialog();
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->windowTitle(), QStringLiteral("替换"));
    EXPECT_EQ(replace->searchText(), QStringLiteral("春天")) << "taken over from the find dialog";
    caretAt(0);
    replace->setReplaceText(QStringLiteral("夏天"));
    EXPECT_EQ(replace->btnReplaceAllClick(), 2);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("夏天的花，秋天的月，夏天的风"));

    find->rbUp()->setChecked(true);
    find->setSearchText(QStringLiteral("秋天\n的月"));
    EXPECT_EQ(find->searchText(), QStringLiteral("秋天"));
    caretAt(edit->toPlainText().size());
    EXPECT_TRUE(find->btnFindNextClick());
    EXPECT_EQ(edit->textCursor().selectionStart(), 5);

    find->setSearchText(QString());
    EXPECT_EQ(find->CheckInput(), QStringLiteral("请输入查找内容"));
    EXPECT_FALSE(find->btnFindNext()->isEnabled());

    frame.mniFindClick();
    EXPECT_EQ(edit->findDialog(), find);
}

// --- pictures and the clipboard -----------------------------------------------

TEST_F(RichFrame, InsertPictureReplacesTheSelectionAndLeavesTheClipboardAlone)
{
    QApplication::clipboard()->setText(QStringLiteral("先前复制的内容"));
    edit->setPlainText(QStringLiteral("图片在此：XX。"));
    select(5, 7);
    ASSERT_TRUE(frame.InsertPicture(writePicture(QStringLiteral("red.png"), Qt::red)));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("先前复制的内容"));
    const QList<Picture> pictures = picturesIn(edit);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.at(0).position, 5);
    EXPECT_EQ(pictures.at(0).image.size(), QSize(24, 16));
    EXPECT_EQ(pictures.at(0).image.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("图片在此：") + QChar::ObjectReplacementCharacter + u'。');

    // A bitmap is kept as PNG, and a second picture does not replace the first.
    QImage bmp(8, 8, QImage::Format_RGB32);
    bmp.fill(Qt::blue);
    const QString bmpPath = currentTestHome() + QStringLiteral("/blue.bmp");
    bmp.save(bmpPath);
    ASSERT_TRUE(frame.InsertPicture(bmpPath));
    ASSERT_EQ(picturesIn(edit).size(), 2);
    EXPECT_EQ(picturesIn(edit).at(0).image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(picturesIn(edit).at(1).image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(RichFrame, UnreadablePictureInsertsNothingAndSaysWhy)
{
    QApplication::clipboard()->setText(QStringLiteral("先前复制的内容"));
    edit->setPlainText(QStringLiteral("正文"));
    const QString broken = writeFile(QStringLiteral("broken.png"), "not a picture at all");
    const QString missing = currentTestHome() + QStringLiteral("/missing.png");
    for (const QString &path : {broken, missing}) {
        messages.clear();
        EXPECT_FALSE(frame.InsertPicture(path));
        ASSERT_EQ(messages.requests().size(), 1);
        EXPECT_EQ(messages.requests().at(0).icon, QMessageBox::Critical);
        EXPECT_TRUE(messages.requests().at(0).text.contains(path));
    }
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("正文"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("先前复制的内容"));
}

TEST_F(RichFrame, CopyAndPasteCarryFormatsAndPicturesToAnotherNote)
{
    edit->setPlainText(QStringLiteral("加粗的字"));
    select(0, 2);
    frame.btnBoldClick();
    caretAt(4);
    ASSERT_TRUE(frame.InsertPicture(writePicture(QStringLiteral("green.png"), Qt::green)));
    edit->selectAll();
    frame.mniCopyClick();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));

    TRichEditor other;
    other.redtRecord()->setPlainText(QStringLiteral("前"));
    other.redtRecord()->moveCursor(QTextCursor::End);
    other.mniPasteClick();
    // Twice: the second copy's picture must not take the first one's place.
    other.mniPasteClick();
    TVkRichEdit *target = other.redtRecord();
    const QString once = QStringLiteral("加粗的字") + QChar::ObjectReplacementCharacter;
    EXPECT_EQ(target->toPlainText(), QStringLiteral("前") + once + once);
    QTextCursor at(target->document());
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(4);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
    const QList<Picture> pictures = picturesIn(target);
    ASSERT_EQ(pictures.size(), 2);
    for (const Picture &picture : pictures)
        EXPECT_EQ(picture.image.pixelColor(2, 2), QColor(Qt::green));
}

TEST_F(RichFrame, PasteTakesPicturesAndPasteSpecialOffersTheClipboardFormats)
{
    QImage image(10, 6, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QApplication::clipboard()->setImage(image);
    edit->setPlainText(QStringLiteral("图："));
    edit->moveCursor(QTextCursor::End);
    frame.mniPasteClick();
    ASSERT_EQ(picturesIn(edit).size(), 1);
    EXPECT_EQ(picturesIn(edit).at(0).image.size(), QSize(10, 6));

    using Format = TVkRichEdit::PasteFormat;
    QMimeData rich;
    rich.setHtml(QStringLiteral("<b>粗体</b>和<img src=\"x.png\">"));
    rich.setText(QStringLiteral("粗体和"));
    EXPECT_EQ(edit->pasteFormats(&rich),
              (QList<Format>{Format::RichText, Format::RichTextWithoutObjects, Format::PlainText}));
    QMimeData empty;
    EXPECT_TRUE(edit->pasteFormats(&empty).isEmpty());

    edit->clear();
    ASSERT_TRUE(edit->pasteAs(&rich, Format::PlainText));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("粗体和"));
    EXPECT_NE(charAt(0).fontWeight(), QFont::Bold);
    edit->clear();
    ASSERT_TRUE(edit->pasteAs(&rich, Format::RichTextWithoutObjects));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("粗体和"));
    EXPECT_EQ(charAt(0).fontWeight(), QFont::Bold);
    EXPECT_FALSE(edit->pasteAs(&rich, Format::Bitmap)) << "not offered";

    PasteSpecialDialog dialog(edit->pasteFormats(&rich));
    ASSERT_EQ(dialog.lstFormats()->count(), 3);
    EXPECT_EQ(dialog.lstFormats()->item(0)->text(), QStringLiteral("Rich Text Format"));
    EXPECT_EQ(dialog.lstFormats()->item(1)->text(), QStringLiteral("Rich Text Format Without Objects"));
    EXPECT_EQ(dialog.lstFormats()->item(2)->text(), QStringLiteral("Unformatted text"));
    dialog.selectFormat(Format::PlainText);
    EXPECT_TRUE(dialog.lblResult()->text().contains(QStringLiteral("text without any formatting")));
    EXPECT_TRUE(dialog.CheckSelection().isEmpty());
}

// --- loading and storing ------------------------------------------------------

TEST_F(RichFrame, ContentRoundTripsThroughATemporaryRtfFile)
{
    edit->setPlainText(QStringLiteral("会议纪要\n讨论预算\n确定日程\n结束"));
    select(0, 4);
    frame.btnBoldClick();
    frame.cbbFontSize()->setEditText(QStringLiteral("16"));
    frame.cbbFontSizePropertiesCloseUp();
    frame.btnLeftAlignClick(frame.btnCenterAlign());
    select(5, 13);
    frame.mniListNumberAsSequenceClick();
    caretAt(edit->toPlainText().size());
    ASSERT_TRUE(frame.InsertPicture(writePicture(QStringLiteral("pic.png"), Qt::magenta)));
    const QString text = edit->toPlainText();

    const QString file = GetUniqueTempFileName(QStringLiteral(".rtf"));
    ASSERT_FALSE(file.isEmpty());
    QString error;
    ASSERT_TRUE(edit->SaveToFile(file, error)) << qPrintable(error);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf"));
    QByteArray songTi;
    for (const char byte : LegacyCodec::encode(QStringLiteral("宋体")))
        songTi += "\\'" + QByteArray(1, byte).toHex();
    EXPECT_TRUE(bytes.contains("\\deff")) << "text with no font of its own is in the default font";
    EXPECT_TRUE(bytes.contains(songTi)) << "the default font is 宋体";

    TRichEditor host;
    TVkRichEdit *loaded = host.redtRecord();
    ASSERT_TRUE(loaded->LoadFromFile(file, error)) << qPrintable(error);
    EXPECT_EQ(loaded->toPlainText(), text);
    EXPECT_FALSE(loaded->document()->isModified());
    EXPECT_FALSE(loaded->document()->isUndoAvailable());
    QTextCursor at(loaded->document());
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(at.charFormat().fontPointSize(), 16);
    const QTextBlock first = loaded->document()->firstBlock();
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    loaded->setTextCursor(QTextCursor(first.next()));
    EXPECT_EQ(loaded->numbering(), TVkRichEdit::NumberSequence);
    EXPECT_EQ(first.next().next().textList(), first.next().textList());
    ASSERT_EQ(picturesIn(loaded).size(), 1);
    EXPECT_EQ(picturesIn(loaded).at(0).image.pixelColor(5, 5), QColor(Qt::magenta));

    // The mirror shows the loaded text's format once the caret moves into it.
    at.setPosition(1);
    loaded->setTextCursor(at);
    EXPECT_TRUE(host.btnBold()->isChecked());
    EXPECT_TRUE(host.btnCenterAlign()->isChecked());
    EXPECT_EQ(host.cbbFontSize()->currentText(), QStringLiteral("16"));
}

TEST_F(RichFrame, EmptyNoteStillWritesASmallRtfFile)
{
    const QString file = GetUniqueTempFileName(QStringLiteral(".rtf"));
    QString error;
    ASSERT_TRUE(edit->SaveToFile(file, error));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf"));
    EXPECT_LT(bytes.size(), 1024);

    edit->setPlainText(QStringLiteral("旧内容"));
    ASSERT_TRUE(edit->LoadFromFile(file, error));
    EXPECT_TRUE(edit->toPlainText().isEmpty());
}

TEST_F(RichFrame, LoadingFailsCleanlyAndReadsOtherFilesAsPlainText)
{
    edit->setPlainText(QStringLiteral("旧内容"));
    QString error;
    EXPECT_FALSE(edit->LoadFromFile(currentTestHome() + QStringLiteral("/none.rtf"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("旧内容"));

    const QString notRtf = writeFile(QStringLiteral("note.rtf"), QStringLiteral("只是文字\n第二行").toUtf8());
    ASSERT_TRUE(edit->LoadFromFile(notRtf, error));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("只是文字\n第二行"));

    const QString gbk = writeFile(QStringLiteral("old.txt"), LegacyCodec::encode(QStringLiteral("旧的文本")));
    ASSERT_TRUE(edit->LoadFromFile(gbk, error));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("旧的文本"));

    const QString txt = currentTestHome() + QStringLiteral("/out.txt");
    edit->setPlainText(QStringLiteral("纯文本{\\b 不是格式}"));
    ASSERT_TRUE(edit->SaveToFile(txt, error));
    QFile saved(txt);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("纯文本{\\b 不是格式}"));
}

TEST_F(RichFrame, WebAddressesLookLikeLinksWithoutChangingTheText)
{
    edit->setPlainText(QStringLiteral("详见 https://example.com/a?b=1 。"));
    QCoreApplication::processEvents();
    const QList<QTextLayout::FormatRange> ranges = block(0).layout()->formats();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges.at(0).start, 3);
    EXPECT_EQ(ranges.at(0).length, QStringLiteral("https://example.com/a?b=1").size());
    EXPECT_TRUE(ranges.at(0).format.fontUnderline());
    EXPECT_FALSE(charAt(4).fontUnderline());
}

} // namespace
