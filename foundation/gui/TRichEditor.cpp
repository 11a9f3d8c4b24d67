#include "TRichEditor.h"

#include "FileDialogs.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "PasteSpecialDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kMaxFontSize = 1638;

// A toolbar button whose pressed look is set from outside only: a click does
// not toggle it.
class MirrorButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void nextCheckState() override {}
};

// A combo box that reports when its list has closed, after a choice made in
// it has been taken over; the colour box shows only the colour when closed.
class CloseUpComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    std::function<void()> onCloseUp;
    bool swatchOnly = false;

    void hidePopup() override
    {
        QComboBox::hidePopup();
        // The list hides before the chosen entry becomes current.
        QMetaObject::invokeMethod(this, [this] { if (onCloseUp) onCloseUp(); }, Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!swatchOnly) {
            QComboBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        const QRect swatch = field.adjusted(3, 4, -3, -4);
        const QColor colour = currentData().value<QColor>();
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.setBrush(colour.isValid() ? colour : palette().color(QPalette::Text));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
};

enum class Glyph { Bold, Italic, Underline, AlignLeft, AlignCenter, AlignRight, Numbering, Picture };

// The toolbar's pictures, drawn at twice their size for sharp screens.
QIcon toolIcon(Glyph glyph)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    const QColor ink(0x33, 0x3b, 0x48);
    auto letter = [&p, &ink](const QString &text, bool bold, bool italic, int top) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(13);
        font.setBold(bold);
        font.setItalic(italic);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(0, top, 16, 14), Qt::AlignCenter, text);
    };
    auto lines = [&p, &ink](const QList<QPair<qreal, qreal>> &spans) {
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        qreal y = 3.5;
        for (const auto &[from, to] : spans) {
            p.drawLine(QPointF(from, y), QPointF(to, y));
            y += 3;
        }
    };
    switch (glyph) {
    case Glyph::Bold: letter(QStringLiteral("B"), true, false, 1); break;
    case Glyph::Italic: letter(QStringLiteral("I"), false, true, 1); break;
    case Glyph::Underline:
        letter(QStringLiteral("U"), false, false, -1);
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QPointF(3.5, 14.3), QPointF(12.5, 14.3));
        break;
    case Glyph::AlignLeft: lines({{2, 14}, {2, 10}, {2, 14}, {2, 9}, {2, 12}}); break;
    case Glyph::AlignCenter: lines({{2, 14}, {4, 12}, {2, 14}, {5, 11}, {3, 13}}); break;
    case Glyph::AlignRight: lines({{2, 14}, {6, 14}, {2, 14}, {7, 14}, {4, 14}}); break;
    case Glyph::Numbering: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2f, 0x6f, 0xc4));
        for (int row = 0; row < 3; ++row)
            p.drawEllipse(QPointF(3, 3.5 + row * 4.5), 1.6, 1.6);
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        for (int row = 0; row < 3; ++row)
            p.drawLine(QPointF(6.5, 3.5 + row * 4.5), QPointF(14, 3.5 + row * 4.5));
        break;
    }
    case Glyph::Picture: {
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(0xe8, 0xf1, 0xfb));
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf2, 0xb1, 0x34));
        p.drawEllipse(QPointF(5, 5.8), 1.5, 1.5);
        QPainterPath hills;
        hills.moveTo(2.2, 12.8);
        hills.lineTo(6.5, 7.8);
        hills.lineTo(9, 10.3);
        hills.lineTo(10.8, 8.5);
        hills.lineTo(13.8, 12.8);
        hills.closeSubpath();
        p.setBrush(QColor(0x4a, 0x9a, 0x5b));
        p.drawPath(hills);
        break;
    }
    }
    p.end();
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

QString pictureFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("图片文件 (%1);;所有文件 (*)").arg(patterns.join(u' '));
}

} // namespace

TRichEditor::TRichEditor(QWidget *parent)
    : QWidget(parent)
    , m_edit(new TVkRichEdit(this))
    , m_toolbar(new QToolBar(this))
    , m_bold(new MirrorButton(this))
    , m_italic(new MirrorButton(this))
    , m_underline(new MirrorButton(this))
    , m_leftAlign(new MirrorButton(this))
    , m_centerAlign(new MirrorButton(this))
    , m_rightAlign(new MirrorButton(this))
    , m_number(new QToolButton(this))
    , m_picture(new QToolButton(this))
    , m_fontName(new CloseUpComboBox(this))
    , m_color(new CloseUpComboBox(this))
    , m_fontSize(new CloseUpComboBox(this))
    , m_editMenu(new QMenu(this))
    , m_numberMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("RichEditor"));
    buildMenus();
    buildToolbar();

    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_edit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_editMenu->popup(m_edit->viewport()->mapToGlobal(at)); });
    connect(m_edit, &TVkRichEdit::selectionChange, this, &TRichEditor::redtRecordSelectionChange);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_edit, 1);
    redtRecordSelectionChange();
}

const QStringList &TRichEditor::fontSizes()
{
    static const QStringList sizes = {
        QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
        QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
        QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
        QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
    return sizes;
}

const QList<QPair<QString, QColor>> &TRichEditor::colours()
{
    static const QList<QPair<QString, QColor>> list = {
        {QStringLiteral("自动"), QColor()},
        {QStringLiteral("黑色"), QColor(0x00, 0x00, 0x00)},
        {QStringLiteral("栗色"), QColor(0x80, 0x00, 0x00)},
        {QStringLiteral("绿色"), QColor(0x00, 0x80, 0x00)},
        {QStringLiteral("橄榄色"), QColor(0x80, 0x80, 0x00)},
        {QStringLiteral("深蓝色"), QColor(0x00, 0x00, 0x80)},
        {QStringLiteral("紫色"), QColor(0x80, 0x00, 0x80)},
        {QStringLiteral("蓝绿色"), QColor(0x00, 0x80, 0x80)},
        {QStringLiteral("灰色"), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("银色"), QColor(0xc0, 0xc0, 0xc0)},
        {QStringLiteral("红色"), QColor(0xff, 0x00, 0x00)},
        {QStringLiteral("鲜绿色"), QColor(0x00, 0xff, 0x00)},
        {QStringLiteral("黄色"), QColor(0xff, 0xff, 0x00)},
        {QStringLiteral("蓝色"), QColor(0x00, 0x00, 0xff)},
        {QStringLiteral("紫红色"), QColor(0xff, 0x00, 0xff)},
        {QStringLiteral("浅绿色"), QColor(0x00, 0xff, 0xff)},
        {QStringLiteral("白色"), QColor(0xff, 0xff, 0xff)},
    };
    return list;
}

QString TRichEditor::CheckFontSize(const QString &text, int &points)
{
    points = 0;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        return QStringLiteral("“%1”不是有效的整数值").arg(text);
    if (value < 1 || value > kMaxFontSize)
        return QStringLiteral("字号必须在 1 到 %1 之间").arg(kMaxFontSize);
    points = value;
    return QString();
}

void TRichEditor::buildMenus()
{
    m_copy = m_editMenu->addAction(QStringLiteral("复制"), this, &TRichEditor::mniCopyClick);
    m_cut = m_editMenu->addAction(QStringLiteral("剪切"), this, &TRichEditor::mniCutClick);
    m_paste = m_editMenu->addAction(QStringLiteral("粘贴"), this, &TRichEditor::mniPasteClick);
    m_selPaste = m_editMenu->addAction(QStringLiteral("选择性粘贴"), this, &TRichEditor::mniSelPasteClick);
    m_editMenu->addSeparator();
    m_undo = m_editMenu->addAction(QStringLiteral("撤消"), this, &TRichEditor::mniUndoClick);
    m_editMenu->addSeparator();
    m_editMenu->addAction(QStringLiteral("查找"), this, &TRichEditor::mniFindClick);
    m_editMenu->addAction(QStringLiteral("替换"), this, &TRichEditor::mniReplaceClick);
    connect(m_editMenu, &QMenu::aboutToShow, this, [this] {
        const bool selected = m_edit->textCursor().hasSelection();
        const bool writable = !m_edit->isReadOnly();
        m_copy->setEnabled(selected);
        m_cut->setEnabled(selected && writable);
        m_paste->setEnabled(writable && m_edit->canPaste());
        m_selPaste->setEnabled(writable && !m_edit->pasteFormats(QApplication::clipboard()->mimeData()).isEmpty());
        m_undo->setEnabled(writable && m_edit->document()->isUndoAvailable());
    });

    m_numberMenu->addAction(QStringLiteral("取消编号"), this, &TRichEditor::mniListNumberAsNoneClick);
    m_numberMenu->addAction(QStringLiteral("标点"), this, &TRichEditor::mniListNumberAsBulletClick);
    m_numberMenu->addAction(QStringLiteral("数字编号"), this, &TRichEditor::mniListNumberAsArabicClick);
    m_numberMenu->addAction(QStringLiteral("小写字母"), this, &TRichEditor::mniListNumberAsLCLetterClick);
    m_numberMenu->addAction(QStringLiteral("大写字母"), this, &TRichEditor::mniListNumberAsUCLetterClick);
    m_numberMenu->addAction(QStringLiteral("小写罗马"), this, &TRichEditor::mniListNumberAsLCRomanClick);
    m_numberMenu->addAction(QStringLiteral("大写罗马"), this, &TRichEditor::mniClick);
    m_numberMenu->addAction(QStringLiteral("转角编号"), this, &TRichEditor::mniListNumberAsSequenceClick);
}

void TRichEditor::buildToolbar()
{
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setStyleSheet(QStringLiteral(
        "QToolBar { background: #f4f6f9; border: none; border-bottom: 1px solid #d5dae1; spacing: 2px; padding: 2px 4px; }"));

    auto setUp = [this](QToolButton *button, Glyph glyph, const QString &hint) {
        button->setIcon(toolIcon(glyph));
        button->setToolTip(hint);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        m_toolbar->addWidget(button);
    };
    for (QToolButton *button : {m_bold, m_italic, m_underline, m_leftAlign, m_centerAlign, m_rightAlign})
        button->setCheckable(true);
    setUp(m_bold, Glyph::Bold, QStringLiteral("加粗"));
    setUp(m_italic, Glyph::Italic, QStringLiteral("斜体"));
    setUp(m_underline, Glyph::Underline, QStringLiteral("下划线"));
    m_toolbar->addSeparator();
    setUp(m_leftAlign, Glyph::AlignLeft, QStringLiteral("左对齐"));
    setUp(m_centerAlign, Glyph::AlignCenter, QStringLiteral("中间对齐"));
    setUp(m_rightAlign, Glyph::AlignRight, QStringLiteral("右对齐"));
    m_toolbar->addSeparator();
    setUp(m_number, Glyph::Numbering, QString());
    m_number->setMenu(m_numberMenu);
    m_number->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolbar->addSeparator();
    setUp(m_picture, Glyph::Picture, QStringLiteral("插入图片"));
    m_toolbar->addSeparator();

    m_leftAlign->setProperty("Tag", 0);
    m_centerAlign->setProperty("Tag", 2);
    m_rightAlign->setProperty("Tag", 1);

    connect(m_bold, &QToolButton::clicked, this, &TRichEditor::btnBoldClick);
    connect(m_italic, &QToolButton::clicked, this, &TRichEditor::btnItalicClick);
    connect(m_underline, &QToolButton::clicked, this, &TRichEditor::btnUnderlineClick);
    for (QToolButton *button : {m_leftAlign, m_centerAlign, m_rightAlign})
        connect(button, &QToolButton::clicked, this, [this, button] { btnLeftAlignClick(button); });
    connect(m_number, &QToolButton::clicked, this, &TRichEditor::btnNumberClick);
    connect(m_picture, &QToolButton::clicked, this, &TRichEditor::btnPictureClick);

    auto *fontName = static_cast<CloseUpComboBox *>(m_fontName);
    // The notes' own face leads the list even where it is not installed (the
    // system then draws it in a like font), so the box names what is stored.
    QStringList families = QFontDatabase::families();
    const QString face = m_edit->document()->defaultFont().family();
    if (!families.contains(face))
        families.prepend(face);
    fontName->addItems(families);
    fontName->setFixedWidth(145);
    fontName->setMaxVisibleItems(20);
    fontName->setToolTip(QStringLiteral("字体"));
    fontName->onCloseUp = [this] { cbbFontNamePropertiesCloseUp(); };
    m_toolbar->addWidget(fontName);
    m_toolbar->addSeparator();

    auto *colour = static_cast<CloseUpComboBox *>(m_color);
    colour->swatchOnly = true;
    for (const auto &[name, value] : colours()) {
        QPixmap swatch(14, 14);
        swatch.fill(value.isValid() ? value : palette().color(QPalette::Text));
        QPainter frame(&swatch);
        frame.setPen(QColor(0x80, 0x80, 0x80));
        frame.drawRect(0, 0, 13, 13);
        frame.end();
        colour->addItem(QIcon(swatch), name, value);
    }
    colour->setCurrentIndex(1); // black
    colour->setFixedWidth(52);
    colour->view()->setMinimumWidth(110);
    colour->setToolTip(QStringLiteral("颜色"));
    colour->onCloseUp = [this] { cbbColorPropertiesCloseUp(); };
    m_toolbar->addWidget(colour);
    m_toolbar->addSeparator();

    auto *size = static_cast<CloseUpComboBox *>(m_fontSize);
    size->setEditable(true);
    size->setInsertPolicy(QComboBox::NoInsert);
    size->setCompleter(nullptr);
    size->addItems(fontSizes());
    size->setMaxVisibleItems(16);
    size->setFixedWidth(60);
    size->setToolTip(QStringLiteral("字号"));
    size->onCloseUp = [this] { cbbFontSizePropertiesCloseUp(); };
    connect(size->lineEdit(), &QLineEdit::returnPressed, this, &TRichEditor::cbbFontSizePropertiesCloseUp);
    m_toolbar->addWidget(size);
}

void TRichEditor::flipStyle(TVkRichEdit::FontStyle style)
{
    m_edit->setFontStyle(style, !m_edit->fontStyles().testFlag(style));
}

void TRichEditor::btnBoldClick()
{
    flipStyle(TVkRichEdit::fsBold);
}

void TRichEditor::btnItalicClick()
{
    flipStyle(TVkRichEdit::fsItalic);
}

void TRichEditor::btnUnderlineClick()
{
    flipStyle(TVkRichEdit::fsUnderline);
}

void TRichEditor::btnLeftAlignClick(QToolButton *button)
{
    switch (button->property("Tag").toInt()) {
    case 1: m_edit->setParagraphAlignment(Qt::AlignRight); break;
    case 2: m_edit->setParagraphAlignment(Qt::AlignHCenter); break;
    default: m_edit->setParagraphAlignment(Qt::AlignLeft); break;
    }
    for (QToolButton *each : {m_leftAlign, m_centerAlign, m_rightAlign})
        each->setChecked(each == button);
}

void TRichEditor::btnNumberClick()
{
    m_edit->setNumbering(m_edit->numbering() == TVkRichEdit::NumberNone ? TVkRichEdit::NumberBullet
                                                                        : TVkRichEdit::NumberNone);
}

void TRichEditor::btnPictureClick()
{
    const QString fileName =
        FileDialogs::openFile(window(), QStringLiteral("插入图片"), pictureFilter());
    if (!fileName.isEmpty())
        InsertPicture(fileName);
}

bool TRichEditor::InsertPicture(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("无法打开图片文件“%1”：%2").arg(fileName, file.errorString()));
        return false;
    }
    if (!m_edit->insertPicture(file.readAll())) {
        showError(QStringLiteral("无法读取图片文件“%1”：不是可以识别的图片格式").arg(fileName));
        return false;
    }
    return true;
}

void TRichEditor::cbbFontNamePropertiesCloseUp()
{
    // Nothing chosen (the selection's font is not installed): leave the text alone.
    const QString name = m_fontName->currentText();
    if (!name.isEmpty())
        m_edit->setFontName(name);
}

void TRichEditor::cbbColorPropertiesCloseUp()
{
    m_edit->setFontColor(m_color->currentData().value<QColor>());
}

void TRichEditor::cbbFontSizePropertiesCloseUp()
{
    int points = 0;
    const QString failure = CheckFontSize(m_fontSize->currentText(), points);
    if (!failure.isEmpty()) {
        showError(failure);
        return;
    }
    if (points > 0)
        m_edit->setFontSize(points);
}

void TRichEditor::mniSelPasteClick()
{
    ExecutePasteSpecial(m_edit);
}

void TRichEditor::mniFindClick()
{
    m_edit->ExecuteFind(m_edit->SelText());
}

void TRichEditor::mniReplaceClick()
{
    m_edit->ExecuteReplace(m_edit->SelText());
}

void TRichEditor::redtRecordSelectionChange()
{
    const TVkRichEdit::FontStyles styles = m_edit->fontStyles();
    m_bold->setChecked(styles.testFlag(TVkRichEdit::fsBold));
    m_italic->setChecked(styles.testFlag(TVkRichEdit::fsItalic));
    m_underline->setChecked(styles.testFlag(TVkRichEdit::fsUnderline));

    const Qt::Alignment alignment = m_edit->paragraphAlignment() & ~Qt::AlignAbsolute;
    m_leftAlign->setChecked(alignment == Qt::AlignLeft);
    m_centerAlign->setChecked(alignment == Qt::AlignHCenter);
    m_rightAlign->setChecked(alignment == Qt::AlignRight);

    m_fontName->setCurrentIndex(m_fontName->findText(m_edit->fontName()));
    const int size = m_edit->fontSize();
    m_fontSize->setCurrentIndex(size > 0 ? m_fontSize->findText(QString::number(size)) : -1);
}

void TRichEditor::showError(const QString &text)
{
    LumaroApplication::messages().error(window(), text, MessageService::kCaption);
}
