#pragma once

#include "TFmSkinBase.h"

// The base of the dialogs. A dialog is owned by the window that opened it, or
// by the main window when that is not given, so that it stays above it. With
// LoadSize set (in the dialog's constructor) it opens at the size it had when
// it was last closed, kept in [<class name>Config] Width and Height of
// LastCondition.ini; a dialog declares Q_OBJECT so that its own class name is
// used.
class TFmModal : public TFmSkinBase
{
    Q_OBJECT
public:
    explicit TFmModal(QWidget *parentWindow = nullptr);
    ~TFmModal() override;

    QWidget *ParentHandle() const { return parentWidget(); }

    bool LoadSize() const { return m_loadSize; }
    void setLoadSize(bool loadSize) { m_loadSize = loadSize; }

    // The width is taken only when it is larger than the designed one, the
    // height always; both are kept within the screen.
    void LoadFormSize();
    void SaveFormSize();
    QString sizeSection() const;

    // OK: a date or time typed into one of the form's edits that could not
    // be read keeps the dialog open with a box that says so.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loadSize = false;
    bool m_sizeLoaded = false;
    QString m_sizeSection;
};
