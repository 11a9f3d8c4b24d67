#pragma once

#include <QString>

// Where things live at run time.
//  - program folder: where the binaries are;
//  - share folder:   read-only assets, found relative to the program folder
//                    ($LUMARO_SHARE_DIR overrides it for tests);
//  - home folder:    $LUMARO_HOME, else $XDG_DATA_HOME/Lumaro, created 0700.
// Folder paths are returned without a trailing separator.
class AppFolders
{
public:
    static QString programFolder();
    static QString shareFolder();
    static QString homeFolder();

    // A path below the home folder; "Config\UserConfig.ini" style names work too.
    static QString homePath(const QString &relative);
    static QString sharePath(const QString &relative);

    // Turns a path text stored by the suite (possibly written on Windows) into
    // a local path: "\" reads as "/", a leading "$(Jov)\" is the home folder.
    // Drive-letter and UNC paths cannot be found here and give an empty text.
    static QString resolveStoredPath(const QString &stored);
    // The reverse: a path inside the home folder is stored with the macro.
    static QString toStoredPath(const QString &path);

    // Forgets cached folders, so that a changed $LUMARO_HOME takes effect.
    static void reset();

    static constexpr const char *kHomeMacro = "$(Jov)\\";
};
