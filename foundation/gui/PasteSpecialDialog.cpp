#include "PasteSpecialDialog.h"

#include "DragPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

PasteSpecialDialog::PasteSpecialDialog(const QList<PasteFormat> &formats, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_list(new QListWidget(this))
    , m_result(new QLabel(this))
{
    setWindowTitle(QStringLiteral("选择性粘贴"));

    auto *source = new QLabel(QStringLiteral("来源：剪贴板"), this);
    auto *asLabel = new QLabel(QStringLiteral("作为(&A):"), this);
    asLabel->setBuddy(m_list);
    for (PasteFormat format : formats) {
        auto *item = new QListWidgetItem(formatName(format), m_list);
        item->setData(Qt::UserRole, int(format));
    }
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(260, 120);
    connect(m_list, &QListWidget::currentRowChanged, this, &PasteSpecialDialog::showResult);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &PasteSpecialDialog::accept);

    auto *resultBox = new QGroupBox(QStringLiteral("结果"), this);
    m_result->setWordWrap(true);
    m_result->setMinimumHeight(40);
    auto *resultLayout = new QVBoxLayout(resultBox);
    resultLayout->addWidget(m_result);

    DragPanel *panel = MakeOkCancelPanel(this).panel;

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 14, 16, 12);
    body->setSpacing(8);
    body->addWidget(source);
    body->addWidget(asLabel);
    body->addWidget(m_list, 1);
    body->addWidget(resultBox);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(panel);

    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    showResult();
    resize(sizeHint().expandedTo(QSize(380, 340)));
}

QString PasteSpecialDialog::formatName(PasteFormat format)
{
    switch (format) {
    case PasteFormat::RichText: return QStringLiteral("Rich Text Format");
    case PasteFormat::RichTextWithoutObjects: return QStringLiteral("Rich Text Format Without Objects");
    case PasteFormat::PlainText: return QStringLiteral("Unformatted text");
    case PasteFormat::Bitmap: return QStringLiteral("Windows Bitmap");
    }
    return QString();
}

QString PasteSpecialDialog::formatDescription(PasteFormat format)
{
    switch (format) {
    case PasteFormat::PlainText: return QStringLiteral("text without any formatting");
    case PasteFormat::Bitmap: return QStringLiteral("bitmap image");
    default: return formatName(format);
    }
}

bool PasteSpecialDialog::hasSelection() const
{
    return m_list->currentItem() != nullptr;
}

TVkRichEdit::PasteFormat PasteSpecialDialog::selectedFormat() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? PasteFormat(item->data(Qt::UserRole).toInt()) : PasteFormat::PlainText;
}

void PasteSpecialDialog::selectFormat(PasteFormat format)
{
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->data(Qt::UserRole).toInt() == int(format))
            m_list->setCurrentRow(row);
}

QString PasteSpecialDialog::CheckSelection() const
{
    if (!hasSelection())
        return QStringLiteral("请选择粘贴的格式");
    return QString();
}

void PasteSpecialDialog::accept()
{
    const QString failure = CheckSelection();
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    TFmModal::accept();
}

void PasteSpecialDialog::showResult()
{
    m_result->setText(hasSelection()
                          ? QStringLiteral("将剪贴板的内容以 %1 插入到文档中。").arg(formatDescription(selectedFormat()))
                          : QString());
}

bool ExecutePasteSpecial(TVkRichEdit *edit)
{
    const QMimeData *source = QApplication::clipboard()->mimeData();
    const QList<TVkRichEdit::PasteFormat> formats = edit->pasteFormats(source);
    if (formats.isEmpty() || edit->isReadOnly())
        return false;
    PasteSpecialDialog dialog(formats, edit->window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The clipboard may have changed while the dialog was up.
    return edit->pasteAs(QApplication::clipboard()->mimeData(), dialog.selectedFormat());
}
