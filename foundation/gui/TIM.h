#pragma once

#include "ImageList.h"

#include <QObject>
#include <QString>

// The icon module: the picture lists that the windows share, and the default
// icon chosen for new projects, knowledge documents and contact categories.
//
// ilAll holds the icons the user picks from; projects, documents and
// categories store a position in it. The positions come from ICON/index.txt
// (one file name a line, relative to the folder), so adding artwork never
// moves an icon already in use; files not named there follow in name order,
// ".ico" files first, then ".bmp", then ".png".
class TIM : public QObject
{
    Q_OBJECT
public:
    enum Kind { ProjectKind = 0, DocManagerKind = 1, LinkmanKind = 2 };

    // Loads the selectable icons from the share folder's ICON folder and the fixed pictures.
    explicit TIM(QObject *parent = nullptr);
    // The same, from other folders (tests).
    TIM(const QString &iconFolder, const QString &imageFolder, QObject *parent = nullptr);

    void LoadIcons(const QString &folder);

    const ImageList &ilAll() const { return m_all; }
    // Contact pictures by sex: 0 unknown, 1 male, 2 female (32 × 32).
    const ImageList &ilLinkman() const { return m_linkman; }
    // 0 to 3: the four priority quadrants.
    const ImageList &ilLevel() const { return m_level; }
    // 0 to 4: one to five stars (80 × 16).
    const ImageList &IlStar() const { return m_star; }

    int GetProjectIcon() const { return GetDefaultIcon(ProjectKind); }
    void SetProjectIcon(int index) { SetDefaultIcon(ProjectKind, index); }
    int GetDocManagerIcon() const { return GetDefaultIcon(DocManagerKind); }
    void SetDocManagerIcon(int index) { SetDefaultIcon(DocManagerKind, index); }
    int GetLinkmanIcon() const { return GetDefaultIcon(LinkmanKind); }
    void SetLinkmanIcon(int index) { SetDefaultIcon(LinkmanKind, index); }

    // [Project], [DocManager] or [Linkman] ICON of LastCondition.ini; 0 when
    // missing or not a number, -1 for an unknown kind.
    int GetDefaultIcon(int kind) const;
    void SetDefaultIcon(int kind, int index);

    static QString defaultIconFolder();
    static QString defaultImageFolder();

private:
    void loadFixedPictures(const QString &folder);

    ImageList m_all{QSize(16, 16)};
    ImageList m_linkman{QSize(32, 32)};
    ImageList m_level{QSize(16, 16)};
    ImageList m_star{QSize(80, 16)};
};
