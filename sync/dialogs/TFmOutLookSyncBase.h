#pragma once

#include "OutLookSyncRun.h"
#include "TFmSyncFrame.h"

#include <functional>
#include <memory>

class IDataInterface;

// The frame with the desktop item store behind it: the four Outlook dialogs
// differ only in their texts and in the run they make.
class TFmOutLookSyncBase : public TFmSyncFrame
{
    Q_OBJECT
public:
    using SessionFactory = std::function<std::shared_ptr<OutLookSession>()>;
    using RunFactory = std::function<std::unique_ptr<OutLookSyncRun>(IDataInterface &, OutLookSession &,
                                                                      const OutLookSyncOptions &)>;

    TFmOutLookSyncBase(const Layout &layout, RunFactory makeRun, QWidget *parentWindow = nullptr);

    template <typename Run>
    static RunFactory runOf()
    {
        return [](IDataInterface &data, OutLookSession &session, const OutLookSyncOptions &options) {
            return std::unique_ptr<OutLookSyncRun>(std::make_unique<Run>(data, session, options));
        };
    }
    ~TFmOutLookSyncBase() override;

    // Where the dialogs find the store: by default the folder of the
    // settings; tests put a store of their own.
    static void setSessionFactory(SessionFactory factory);
    static std::shared_ptr<OutLookSession> makeSession();

    void setData(IDataInterface *data) { m_data = data; }

protected:
    bool Connect(QString &message) override;
    bool Run(QString &message) override;
    void Disconnect() override;

private:
    RunFactory m_makeRun;
    IDataInterface *m_data;
    std::shared_ptr<OutLookSession> m_session;
};

// Shows a new dialog of that class modally; true when it closed with OK.
template <typename Dialog>
bool ExecuteOutLookSync(QWidget *parentWindow)
{
    Dialog dialog(parentWindow);
    return dialog.exec() == QDialog::Accepted;
}
