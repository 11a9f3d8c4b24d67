#pragma once

#include "ExportTarget.h"

class QFileDialog;
class QWidget;

// The export file step as the user meets it: the suite's save dialog, the
// replace question through the message service, the finished file shown in
// the desktop's default application and where it was written in a box.
class ExportFileDialog : public ExportPrompts
{
public:
    explicit ExportFileDialog(QWidget *owner);

    QString chooseFile(ExportFormat format, const QString &proposed) override;
    bool confirmReplace(const QString &path) override;
    QString openFile(const QString &path) override;
    void inform(const QString &text) override;

    // The save dialog before it is shown. Its own overwrite question is off:
    // it would ask about the name as typed, before the ending is added.
    static void configure(QFileDialog &dialog, ExportFormat format, const QString &proposed);

private:
    QWidget *m_owner;
};
