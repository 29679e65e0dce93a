// What the program's Qt tests share: one QApplication, a fresh profile and working directory per
// test, answers to the modal windows the program opens, and a small picture on disk.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>

#include "../support/BmpWriter.h"
#include "../support/ScopedEnvironment.h"
#include "../support/ScratchFolder.h"
#include "framework/Document.h"
#include "game/Puzzle.h"
#include "game/Shell.h"
#include "game/Settings.h"
#include "shell/KaleidraApp.h"
#include "shell/KaleidraView.h"
#include "shell/MainFrame.h"

// The offscreen platform's screen made 1280 x 1024, room for the first start's 1036 x 818
// window, which the program fits onto the screen's available area.
inline void ConfigureOffscreenScreen(const QTemporaryDir& folder)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

inline QApplication& TestApplication()
{
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own statics would be gone before it.
    static QApplication* application = [] {
        QTemporaryDir folder;
        ConfigureOffscreenScreen(folder);
        return new QApplication(argc, argv);
    }();
    return *application;
}

// Answers every modal window while it lives: records what it showed (a message box's text, a
// dialog's title and labels), then presses the button chosen for message boxes, or closes the
// dialog with Cancel.
class ModalAnswerer {
public:
    explicit ModalAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok) : button(button)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { Answer(); });
        timer.start();
    }

    QStringList shown;
    // Runs on each dialog before it is closed (message boxes excluded); it may open another modal
    // window, which is answered in turn, or close the dialog itself.
    std::function<void(QDialog*)> inspect;
    // Runs on each message box before its button is pressed.
    std::function<void(QMessageBox*)> inspectMessage;

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A window being inspected is answered once, also while its inspection waits.
        if (!modal || answering.contains(modal))
            return;
        answering.append(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown << box->text();
            if (inspectMessage)
                inspectMessage(box);
            QAbstractButton* chosen = box->button(button);
            (chosen ? chosen : box->buttons().first())->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            QString text = dialog->windowTitle();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                text += QLatin1Char('|') + label->text();
            shown << text;
            if (inspect)
                inspect(dialog);
            // A dialog the inspection answered itself keeps that answer.
            if (dialog->isVisible())
                dialog->reject();
        }
        answering.removeOne(modal);
    }

    QList<QWidget*> answering;

    QMessageBox::StandardButton button;
    QTimer timer;
};

// The program on the test's screen, without pictures of its own, so that it starts with the
// empty board unless a test gives it some; started by Start, ended when it goes.
struct RunningApp {
    explicit RunningApp(const QStringList& arguments = {}, int screenWidth = 1024, int screenHeight = 768) : app(arguments)
    {
        app.screenWidth = screenWidth;
        app.screenHeight = screenHeight;
        app.screenBits = 32;
        app.ownPictures.clear();
    }
    ~RunningApp()
    {
        if (initialised)
            app.ExitInstance();
    }
    bool Start()
    {
        initialised = true;
        return app.InitInstance();
    }
    CKaleidraView& View() { return *app.frame->view; }
    CMainFrame& Frame() { return *app.frame; }
    CKaleidraDoc& Document() { return app.kaleidraDocument; }

    CKaleidraApp app;
    bool initialised = false;
};

// The program started at once on a screen of the given size; started tells whether it did.
struct StartedApp : RunningApp {
    explicit StartedApp(int screenWidth = 1024, int screenHeight = 768) : RunningApp({}, screenWidth, screenHeight)
    {
        started = Start();
    }
    bool started = false;
};

// A fresh profile, the working directory kept, the puzzle emptied and the settings at their
// defaults around each test.
class AppTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        startDirectory = QDir::currentPath();
        g_settings = Settings();
        g_pictureWidth = 512;
        g_pictureHeight = 384;
    }
    void TearDown() override
    {
        g_puzzle.CutLoadedPicture(0, 0);
        g_puzzle.ready = false;
        g_settings = Settings();
        g_pictureWidth = 800;
        g_pictureHeight = 600;
        QDir::setCurrent(startDirectory);
    }

    // A colourful picture of the given size in the scratch folder.
    std::string WritePicture(const std::string& name, int32_t width = 512, int32_t height = 384)
    {
        BmpPicture picture;
        picture.width = width;
        picture.height = height;
        picture.pixel = [](int32_t x, int32_t y) {
            return static_cast<uint32_t>((x * 7 % 256) << 16 | (y * 5 % 256) << 8 | ((x + y) * 3 % 256));
        };
        return scratch.Write(name, WriteBmp(picture));
    }
    // A picture of one colour (0xRRGGBB) in the scratch folder (name may start with a folder of it).
    std::string WriteSolid(const std::string& name, int32_t width, int32_t height, uint32_t colour)
    {
        BmpPicture picture;
        picture.width = width;
        picture.height = height;
        picture.pixel = [colour](int32_t, int32_t) { return colour; };
        return scratch.Write(name, WriteBmp(picture));
    }

    // A 4 x 3 puzzle of a new picture "pic.bmp" as the document, saved under name in the scratch
    // folder; the saved file's path.
    QString SaveNewGame(CDocument& document, DocumentFields& fields, const std::string& name)
    {
        std::string picture = WritePicture("pic.bmp");
        EXPECT_TRUE(g_puzzle.Start(picture.c_str(), 4, 3));
        fields.picturePath = picture;
        fields.pictureName = "pic.bmp";
        QString path = QString::fromStdString(scratch.path + name);
        EXPECT_TRUE(document.OnSaveDocument(path, nullptr));
        return path;
    }

    QTemporaryDir config;
    QString startDirectory;
    ScratchFolder scratch;
    // The recovery copy of each test stays in a folder of its own.
    ScratchFolder stateFolder;
    ScopedEnvironment stateHome{"XDG_STATE_HOME", stateFolder.path.c_str()};
};
