#pragma once

#include "ScriptedMessageService.h"
#include "TDM.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

// A new empty account opened on the process's data module, the application's
// data interface pointing at it and its message boxes scripted.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A stored project of the first tree; its id.
    QString addProject(const QString &name);
    bool projectExists(const QString &projectId);
    // A stored contact; its id.
    QString addLinkman(const QString &name);
    // A temporary rich-text file holding text, as the store hands it out.
    static QString richTextFile(const QString &text);

    // Runs step on the modal dialog of type D once it is shown.
    template <typename D>
    static void whenShown(const std::function<void(D &)> &step)
    {
        QTimer::singleShot(0, [step] {
            auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
    }

    TDM &dm = TDM::instance();
    QStringList errors;
    ScriptedMessageService boxes;
};

// The same with the suite's clock standing at 2024-06-03 14:25.
class ClockedEditorFixture : public EditorFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
};
