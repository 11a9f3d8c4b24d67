#pragma once

#include "TFmModal.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class TIM;

// The icon picker "选择图标": one item per picture of the icon module's ilAll,
// item i showing picture i, and a bottom panel to make the selected icon the
// default of the kind the picker was opened for.
class TFmSelectIndex : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmSelectIndex(TIM *icons, QWidget *parentWindow = nullptr);

    TIM *icons() const { return m_icons; }

    // Remembers the kind (0 project, 1 knowledge document, 2 contact category)
    // and shows its default icon.
    void setKind(int kind);
    int kind() const { return m_kind; }

    int selectedIndex() const;
    void selectIndex(int index);

    // The first reason the selection cannot be used, empty when it can.
    QString CheckSelection() const;

    void btnSetDefaultClick();
    void accept() override;

    QListWidget *iconList() const { return m_list; }
    QLabel *defaultImage() const { return m_defaultImage; }
    QPushButton *setDefaultButton() const { return m_setDefault; }
    QPushButton *okButton() const { return m_ok; }

private:
    void showDefault(int index);

    QPointer<TIM> m_icons;
    int m_kind = 0;
    QListWidget *m_list;
    QLabel *m_defaultImage;
    QPushButton *m_setDefault;
    QPushButton *m_ok;
};

// Shows the picker (kept for the run and reused) for the kind; true with the
// chosen position in ilAll on OK. index is -1 unless OK was pressed.
bool SelectIconIndex(int &index, int kind);
