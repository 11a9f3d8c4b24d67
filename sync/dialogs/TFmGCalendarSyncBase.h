#pragma once

#include "GCalendarSyncRun.h"
#include "TFmSyncFrame.h"

#include <functional>
#include <memory>

class IDataInterface;
class TSysSet;

// The frame with the calendar service behind it: the account comes from the
// settings object (the password as the settings dialog keeps it, in the
// keyring where one runs); the two dialogs differ in their texts, their
// options and the run they make.
class TFmGCalendarSyncBase : public TFmSyncFrame
{
    Q_OBJECT
public:
    using RunFactory = std::function<std::unique_ptr<GCalendarSyncRun>(IDataInterface &, const GCalendarSyncOptions &)>;

    TFmGCalendarSyncBase(const Layout &layout, RunFactory makeRun, QWidget *parentWindow = nullptr);
    ~TFmGCalendarSyncBase() override;

    template <typename Run>
    static RunFactory runOf()
    {
        return [](IDataInterface &data, const GCalendarSyncOptions &options) {
            return std::unique_ptr<GCalendarSyncRun>(std::make_unique<Run>(data, options));
        };
    }

    // The settings the account is read from; SysSetting() unless a test set one.
    static void setSettings(TSysSet *settings);

protected:
    bool Connect(QString &message) override;
    bool Run(QString &message) override;
    // What a dialog adds to the options of its run.
    virtual void fillOptions(GCalendarSyncOptions &options) const;
    bool CanCancel() const override { return true; }
    void CancelRun() override;

public:
    // The limits of the runs' requests; a test shortens them.
    HttpSession::Limits limits;
    // The run in progress; nullptr between runs.
    GCalendarSyncRun *run() const { return m_run; }

private:
    RunFactory m_makeRun;
    IDataInterface *m_data;
    GCalendarSyncRun *m_run = nullptr;
};
