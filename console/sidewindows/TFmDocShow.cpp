#include "TFmDocShow.h"

#include "ButtonEdit.h"
#include "DataInterface.h"
#include "IViewHost.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "WaitCursor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("SupporDoc");
const QString kIsAuto = QStringLiteral("IsAuto");

QPointer<TFmDocShow> &singleWindow()
{
    static QPointer<TFmDocShow> window;
    return window;
}

} // namespace

TFmDocShow::TFmDocShow(IDataInterface &data, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_data(data)
    , m_grpSuccess(new QGroupBox(QStringLiteral("成功资讯")))
    , m_edtDoc{new ButtonEdit, new ButtonEdit}
    , m_grp1(new QGroupBox(QStringLiteral("名人名言")))
    , m_mmoGonme(new QPlainTextEdit)
    , m_chkAuto(new QCheckBox(QStringLiteral("启动程序时显示")))
    , m_btnNext(new QPushButton(QStringLiteral("下一条")))
    , m_btnClose(new QPushButton(QStringLiteral("关闭")))
{
    setObjectName(QStringLiteral("FmDocShow"));
    setWindowTitle(QStringLiteral("推荐资料"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    m_grpSuccess->setObjectName(QStringLiteral("grpSuccess"));
    auto *successLayout = new QVBoxLayout(m_grpSuccess);
    const char *const names[] = {"edtDoc1", "edtDoc2"};
    for (int i = 0; i < 2; ++i) {
        ButtonEdit *edit = m_edtDoc[i];
        edit->setObjectName(QLatin1String(names[i]));
        edit->setReadOnly(true);
        successLayout->addWidget(edit);
        connect(edit, &ButtonEdit::buttonClicked, this, [this, i] { OpenDocument(i); });
    }

    m_grp1->setObjectName(QStringLiteral("grp1"));
    auto *quotationLayout = new QVBoxLayout(m_grp1);
    m_mmoGonme->setObjectName(QStringLiteral("mmoGonme"));
    m_mmoGonme->setReadOnly(true);
    m_mmoGonme->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    quotationLayout->addWidget(m_mmoGonme);

    m_chkAuto->setObjectName(QStringLiteral("chkAuto"));
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    m_btnNext->setDefault(true);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_chkAuto);
    bottom->addStretch(1);
    bottom->addWidget(m_btnNext);
    bottom->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grpSuccess);
    layout->addWidget(m_grp1, 1);
    layout->addLayout(bottom);
    resize(420, 300);

    connect(m_btnNext, &QPushButton::clicked, this, &TFmDocShow::LoadDocuments);
    // Escape rejects, which hides the window as closing does.
    connect(m_btnClose, &QPushButton::clicked, this, &TFmDocShow::reject);
    connect(m_chkAuto, &QCheckBox::clicked, this, [](bool checked) { SetIsAuto(checked); });
}

bool TFmDocShow::IsAuto()
{
    return lastConditionFile().readBool(kSection, kIsAuto, true);
}

void TFmDocShow::SetIsAuto(bool value)
{
    lastConditionFile().writeString(kSection, kIsAuto, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

bool TFmDocShow::LoadDocuments()
{
    bool found = false;
    for (int i = 0; i < 2; ++i) {
        TKnowledge document;
        if (m_data.GetRandomKnowledge(document, kSuccessMark)) {
            m_edtDoc[i]->setText(document.Title);
            m_edtDoc[i]->setCursorPosition(0);
            m_documentIds[i] = document.KnowledgeID;
            found = true;
        }
    }
    TKnowledge quotation;
    if (m_data.GetRandomKnowledge(quotation, kQuotationMark)) {
        m_mmoGonme->setPlainText(quotation.Content);
        found = true;
    }
    return found;
}

void TFmDocShow::OpenDocument(int index)
{
    const QString id = m_documentIds[index];
    if (id.isEmpty())
        return;
    WaitCursor wait;
    if (IViewHost *host = LumaroApplication::viewHost())
        host->OpenKnowledge(id);
}

void ShowDocShow(IDataInterface &data, QWidget *owner, bool atStart)
{
    QPointer<TFmDocShow> &window = singleWindow();
    if (!window)
        window = new TFmDocShow(data, owner);
    const bool isAuto = TFmDocShow::IsAuto();
    window->chkAuto()->setChecked(isAuto);
    if (atStart && !isAuto) {
        window->hide();
        return;
    }
    if (!window->LoadDocuments()) {
        window->hide();
        if (!atStart)
            LumaroApplication::messages().info(owner, QStringLiteral("知识库中还没有推荐资料"));
        return;
    }
    window->show();
    window->raise();
}

TFmDocShow *DocShowWindow()
{
    return singleWindow();
}
