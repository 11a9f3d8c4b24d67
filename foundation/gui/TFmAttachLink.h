#pragma once

#include "TFmModal.h"

#include <QtGlobal>

class QButtonGroup;
class QPushButton;

// "添加附件": how new attachments are kept. The options are the storage
// kinds 0 to 3 in their order; the first is preselected.
class TFmAttachLink : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmAttachLink(QWidget *parentWindow = nullptr);

    quint8 chosenKind() const;
    void setChosenKind(quint8 kind);

    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QButtonGroup *m_options;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// The chosen kind on "确定", 255 on "取消".
quint8 ExecuteAttachLink(QWidget *owner);
