/*
 * Builds the modal dialog that asks how attachments are kept and returns the answer as a number.
 * The radio button ids are the kind values themselves, and ExecuteAttachLink gives 255 when the
 * dialog is not accepted.
 */
#include "TFmAttachLink.h"

#include "DragPanel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr quint8 kCancelled = 255;
}

TFmAttachLink::TFmAttachLink(QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_options(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("添加附件"));

    auto *group = new QGroupBox(QStringLiteral("选项"));
    auto *options = new QVBoxLayout(group);
    const char *const captions[] = {"添加文件链接", "添加到帐户附件文件夹", "添加到帐户数据库",
                                    "添加到帐户附件文件夹下子文件夹"};
    // The position in captions becomes the kind, so reordering the texts changes the result: the
    // third one, index 2, returns 2.
    for (int kind = 0; kind < 4; ++kind) {
        auto *option = new QRadioButton(QString::fromUtf8(captions[kind]));
        m_options->addButton(option, kind);
        options->addWidget(option);
    }
    // With one button checked from the start, checkedId() is never -1, which quint8 would turn
    // into 255, the same as kCancelled.
    m_options->button(0)->setChecked(true);

    const OkCancelPanel bottom = MakeOkCancelPanel(this);
    m_ok = bottom.ok;
    m_cancel = bottom.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 8);
    body->addWidget(group);
    layout->addLayout(body);
    layout->addWidget(bottom.panel);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

quint8 TFmAttachLink::chosenKind() const
{
    return quint8(m_options->checkedId());
}

void TFmAttachLink::setChosenKind(quint8 kind)
{
    if (auto *option = m_options->button(kind))
        option->setChecked(true);
}

quint8 ExecuteAttachLink(QWidget *owner)
{
    TFmAttachLink dialog(owner);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenKind() : kCancelled;
}
