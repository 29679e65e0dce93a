// Saved games and pictures keep folders apart: saving a game elsewhere leaves the picture dialogs
// where the pictures are, and both folders outlive the run.
#include <QFileDialog>
#include <filesystem>

#include "AppFixture.h"
#include "framework/FileDialog.h"
#include "framework/Profile.h"
#include "shell/KaleidraApp.h"
#include "shell/MainFrame.h"
#include "shell/NewPuzzleDlg.h"
#include "shell/SettingsFile.h"

// Drives one run through three file dialogs, then its exit and the reading of its settings. The
// process's current directory stands for the pictures' folder, while the save folder is held apart
// from it. A hook notes where each file dialog opens and answers only the save dialog, so the
// order of the commands decides the expected list.
TEST_F(AppTest, SavedGamesKeepAFolderApartFromPictures)
{
    g_saveFolder.clear();
    const QString pictures = QString::fromStdString(scratch.path + "pictures");
    const QString saves = QString::fromStdString(scratch.path + "saves");
    std::filesystem::create_directories(pictures.toStdString());
    std::filesystem::create_directories(saves.toStdString());
    ASSERT_TRUE(QDir::setCurrent(pictures));

    RunningApp running({}, 1280, 1024);
    ASSERT_TRUE(running.Start());
    CKaleidraApp& app = running.app;
    CKaleidraDoc& document = running.Document();
    SaveNewGame(document, document.fields, "first.djs");
    // The first dialog is expected to open in the current directory, so it must be the pictures'
    // folder again whatever the steps above did to it.
    ASSERT_TRUE(QDir::setCurrent(pictures));

    // Each dialog records the folder it opens in; the save dialog is answered with a file of the
    // saves folder.
    QStringList opened;
    const QString saved = saves + QStringLiteral("/game.djs");
    ModalAnswerer answerer;
    answerer.inspect = [&](QDialog* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        if (!files)
            return;
        // Canonical paths compare equal even when the scratch folder is reached through a symbolic
        // link.
        opened << QDir(files->directory()).canonicalPath();
        if (files->acceptMode() == QFileDialog::AcceptSave) {
            files->selectFile(saved);
            // QFileDialog makes accept protected; going through QDialog's public slot still runs
            // the override.
            QMetaObject::invokeMethod(files, &QDialog::accept);
        }
    };
    app.frame->OnCommand(ID_FILE_SAVE_AS);
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(QDir::currentPath().toStdString(), pictures.toStdString()) << "saving a game moved the pictures' folder";

    app.frame->OnCommand(ID_FILE_OPEN);
    {
        CNewPuzzleDlg dialog;
        dialog.InitDialog();
        dialog.Item<QPushButton>(1018)->click();
    }
    const QString canonicalPictures = QDir(pictures).canonicalPath();
    const QString canonicalSaves = QDir(saves).canonicalPath();
    // Save As starts in pictures, Open follows the save to saves, and button 1018 is back in
    // pictures.
    EXPECT_EQ(opened.join(QLatin1Char('|')).toStdString(),
              QStringList({canonicalPictures, canonicalSaves, canonicalPictures}).join(QLatin1Char('|')).toStdString());

    // The exit is run by hand to read its profile here; clearing the flag keeps RunningApp from
    // repeating it.
    running.initialised = false;
    app.ExitInstance();
    std::unique_ptr<QSettings> profile = OpenProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(QDir(profile->value(QStringLiteral("Dir")).toString()).canonicalPath().toStdString(), canonicalPictures.toStdString());
    EXPECT_EQ(QDir(profile->value(QStringLiteral("SaveDir")).toString()).canonicalPath().toStdString(), canonicalSaves.toStdString());

    // The next run finds both again.
    g_saveFolder.clear();
    // Leaving pictures first means the check below passes only if LoadSettings changes the
    // directory back.
    ASSERT_TRUE(QDir::setCurrent(startDirectory));
    Settings settings;
    LoadSettings(settings);
    EXPECT_EQ(QDir::current().canonicalPath().toStdString(), canonicalPictures.toStdString());
    EXPECT_EQ(QDir(QString::fromStdString(settings.saveDirectory)).canonicalPath().toStdString(), canonicalSaves.toStdString());
    g_saveFolder.clear();
}
