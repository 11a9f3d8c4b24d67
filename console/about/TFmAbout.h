#pragma once

#include "TFmTransparent.h"

#include <QUrl>

class QLabel;
class QPushButton;

// The about box: the program's version, a picture, the web site and the mail
// address, in a translucent frame.
class TFmAbout : public TFmTransparent
{
    Q_OBJECT
public:
    static const QUrl kWebsite;
    static const QUrl kMail;

    explicit TFmAbout(QWidget *parent = nullptr);

    // "版本:" and the file version of programFile; "版本:" alone when it has none.
    void ShowVersion(const QString &programFile);

    QLabel *lblVersion() const { return m_version; }
    QLabel *picture() const { return m_picture; }
    QLabel *websiteLink() const { return m_websiteLink; }
    QLabel *mailLink() const { return m_mailLink; }
    QPushButton *btnOk() const { return m_ok; }

private:
    QLabel *m_picture;
    QLabel *m_version;
    QLabel *m_websiteLink;
    QLabel *m_mailLink;
    QPushButton *m_ok;
};

// A new about box of the running program, owned by the main window when there
// is one; it shows without waiting and is freed when closed.
TFmAbout *ShowAbout();
