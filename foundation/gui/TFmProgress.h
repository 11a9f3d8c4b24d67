#pragma once

#include "TFmSkinBase.h"

class QProgressBar;

// The progress window of long loops: one borderless window with the label
// "程序正在执行,请稍候......" over a bar from 0 to 100. Callers never hold it:
// ShowProgress, StepProgress before each step, CloseProgress in a clean-up
// that also runs after an error. While it is up the rest of the program takes
// no input, so no command can start in the middle of the loop.
class TFmProgress : public TFmSkinBase
{
    Q_OBJECT
public:
    // Creates the window on first use (owned by parentWindow, else the main
    // window) or restarts the one that is up. max <= 0 counts as 1.
    static void ShowProgress(int min, int max, int position, QWidget *parentWindow = nullptr);
    // Position += delta; nothing without a window.
    static void StepProgress(int delta);
    static void CloseProgress();

    // The window that is up, nullptr when none.
    static TFmProgress *current();
    int percent() const;

    // round(position / max × 100), halves to the even neighbour, within 0 to 100.
    static int percentFor(int position, int max);

private:
    explicit TFmProgress(QWidget *parentWindow);
    void setValues(int min, int max, int position);
    void centreOnOwner();

    int m_min = 0;
    int m_max = 1;
    int m_position = 0;
    QProgressBar *m_bar;
};
