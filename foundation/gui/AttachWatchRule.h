#pragma once

// The watch of a file looks every so often (500 ms on the desktop).
struct AttachWatchLimits
{
    int startPolls = 20; // looks before a file never seen held counts as closed
    int quietPolls = 4;  // free looks in a row that count as closed
};

// Decides from repeated looks at an opened attachment when its application is
// done with it. An application counts as busy while the process that was
// started for the file runs, or while any process holds the file open or an
// office suite's lock file stands beside it. Busy or not can flicker (a save
// writes a new file, a helper hands over to the real program), so the file
// must stay free for a few looks in a row. Many programs read a file and let
// go of it at once; for those, never seen holding it, the watch also waits
// out a start-up allowance before it calls the file closed.
class AttachWatchRule
{
public:
    using Limits = AttachWatchLimits;

    explicit AttachWatchRule(Limits limits = Limits());

    // One look; true once the file counts as closed.
    bool poll(bool processRunning, bool fileHeld);

private:
    Limits m_limits;
    int m_polls = 0;
    int m_quiet = 0;
    bool m_seenHeld = false;
};
