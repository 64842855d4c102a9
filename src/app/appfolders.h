#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its files. A copy started from a build or a copied folder, which has
// its own files beside it (kavelin.txt), is portable when the user may write there, and keeps
// everything where it always has: the settings beside the program, the browser profile in cache/
// under the current directory. An installed copy, whose version file lies in its data folder,
// keeps them in the user's own folders instead, whoever runs it: it writes nothing beside the
// program or in the current directory, even when run as root.

// What the decision rests on, gathered from the system by currentFolderFacts().
struct FolderFacts
{
    QString programDir;            // the running program's folder
    bool programDirWritable = false;
    QString currentDir;            // the process's current directory
    QString configLocation;        // the user's configuration folder for the program
    QString dataLocation;          // the user's data folder for the program
    QString installedDataDir;      // read-only data of an installed copy (its version file)
    bool versionBesideProgram = false;   // kavelin.txt lies in programDir
    bool settingsBesideProgram = false;  // nastaveni.ini lies in programDir
    bool settingsInConfig = false;       // nastaveni.ini lies in configLocation
};

struct AppFolders
{
    bool portable = false;
    QString settingsFolder;     // nastaveni.ini and its temporaries
    QString profileFolder;      // the browser's profile and the lock of the running copy
    QString bidRecordsFolder;   // the records of bids
    QString queueFolder;        // fronta.json, the queue of bids
    QString versionFile;        // kavelin.txt, read by the about window and the update check
    QString settingsToAdopt;    // a settings file to carry into settingsFolder first; empty if none
};

AppFolders chooseFolders(const FolderFacts &facts);

// The folders that one running copy has to itself: the profile, the settings, the queue and the
// records, each once, in that order.
QStringList foldersToLock(const AppFolders &folders);

// The facts of this process. installedDataFromProgram: the installed data folder relative to
// the program's folder, fixed when the program is built ("../share/kavelin").
FolderFacts currentFolderFacts(const QString &installedDataFromProgram);

// Makes the settings and profile folders and carries an older settings file over into the
// settings folder. Returns the folder that could not be made; empty when all is ready.
QString prepareFolders(const AppFolders &folders);

// What the about window says about where the settings are.
QString installationText(const AppFolders &folders);
