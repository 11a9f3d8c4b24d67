#pragma once

#include "SidebarSettingsApply.h"
#include "TFmWidgetSetParent.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TFmSidebar;

// The sidebar's settings "侧边栏设置": the bar's style, place, skin,
// auto-start, spacing and auto-hide, the suite's proxy and the rest
// reminder's two times. Apply and OK put them into effect in a fixed order
// (SidebarSettingsValues::apply); Cancel after Apply keeps what Apply did.
class TFmWidgetSet : public TFmWidgetSetParent
{
    Q_OBJECT
public:
    TFmWidgetSet(ISidebarSettingsTarget &bar, int screenCount, QWidget *ownerWindow = nullptr);

    // The bar's skins: the pictures in the skin folder, by name without ".png".
    static QStringList Skins();
    static QString SkinPath(const QString &name);

    void Fill(const SidebarSettingsValues &values);
    SidebarSettingsValues Values() const;
    // False, after telling the user, when part of it did not take effect.
    bool Apply();

    SidebarSettingsValues::RestTimesSender sendRestTimes = &SidebarSettingsValues::sendToRestReminder;

    QTabWidget *pgcSet;
    QRadioButton *rbNormal;
    QRadioButton *rbTop;
    QRadioButton *rbDesk;
    QComboBox *cbbMoniter;
    QComboBox *cbbAlign;
    QComboBox *cbbSidebar;
    QCheckBox *chkStartWithWin;
    QSpinBox *seWidgetInv;
    QCheckBox *chkAutoHide;
    QSpinBox *seWorkTime;
    QSpinBox *seRestTime;
    // Shown when the rest reminder finds no idle time on this desktop.
    QLabel *lblNoIdleSource;
    QRadioButton *rbNoProxy;
    QRadioButton *rbIE;
    QRadioButton *rbProxy;
    QLineEdit *edtServer;
    QLineEdit *edtPort;
    QPushButton *btnApply;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    void proxyClicked();

    ISidebarSettingsTarget &m_bar;
};

// The settings dialog over the bar; true when closed with OK (which applied it).
bool ExecuteWidgetSet(TFmSidebar *bar);
