// The program in its two languages: started in an English locale every menu and dialog speaks
// English; in the C locale and in a Japanese one the screens are Japanese, to the pixel the same
// whether the locale or "--lang ja" chose it; F1 opens the help in each language; the setting
// goes before the locale. Every screen is kept among the artefacts.
#include "PlayWindow.h"

namespace {

// The titles of the windows the tour opens.
struct Titles {
    const char* options;
    const char* converter;
    const char* help;
    const char* open;
};

const Titles kJapanese = {"設定", "KLDフォーマットコンバーター", "遊び方 - Kaleidra", "開く"};
const Titles kEnglish = {"Settings", "KLD Format Converter", "How to Play - Kaleidra", "Open"};

class LanguageWindowTest : public PlayWindowTest {
protected:
    // Starts the program on the test's game in the locale, with the arguments before the file.
    void StartIn(const EnvironmentChanges& locale, std::vector<std::string> arguments = {})
    {
        arguments.push_back("game.djs");
        LaunchProgram(arguments, "^picture\\.bmp - Kaleidra$", locale);
        if (HasFatalFailure())
            return;
        latest = WaitForScreen("loaded", [this](const QImage& image) {
            return FindBoardOrigin(image) &&
                   std::all_of(expected.begin(), expected.end(),
                               [&](const auto& piece) { return Mismatches(image, Piece(piece.first), piece.second.place) == 0; });
        });
    }

    // The screen once it changed from before and stayed so between two screenshots.
    QImage AwaitSteadyChange(const std::string& name, const QImage& before)
    {
        QImage previous;
        latest = WaitForScreen(name, [&](const QImage& image) {
            bool steady = image != before && image == previous;
            previous = image;
            return steady;
        });
        return latest;
    }

    // The screen once it stayed the same for a second.
    QImage AwaitSettled(const std::string& name)
    {
        QImage previous;
        auto since = std::chrono::steady_clock::now();
        latest = WaitForScreen(name, [&](const QImage& image) {
            if (image != previous) {
                previous = image;
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= 1s;
        });
        return latest;
    }

    // The window's title as the window manager reads it. In the C locale the toolkit writes the
    // older title property in Latin-1, which xdotool's search reads, so a Japanese title is found
    // only here.
    std::string Title(const std::string& id)
    {
        std::string output;
        screen->Run({"xprop", "-id", id, "_NET_WM_NAME"}, 10s, &output);
        size_t first = output.find('"');
        size_t last = output.rfind('"');
        return first == std::string::npos || last <= first ? std::string() : output.substr(first + 1, last - first - 1);
    }

    // The window that opened over the main window and the known ones, with the title, once the
    // screen shows it drawn; its client area and, when its size is given in dialog units, those
    // units. Kept as name.png.
    DialogOnScreen AwaitWindow(const std::string& title, const std::string& name, std::vector<std::string> known = {},
                               int widthUnits = 0, int heightUnits = 0)
    {
        DialogOnScreen dialog;
        std::string seen;
        for (auto deadline = std::chrono::steady_clock::now() + 20s;
             dialog.id.empty() && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
            seen.clear();
            for (const std::string& id : OtherWindows()) {
                std::string shown = Title(id);
                seen += " \"" + shown + "\"";
                if (std::find(known.begin(), known.end(), id) == known.end() && shown == title)
                    dialog.id = id;
            }
        }
        if (dialog.id.empty()) {
            screen->Screenshot(artefacts + name + ".png");
            ADD_FAILURE() << "no window " << title << " but" << seen << "; see " << artefacts << name << ".png";
            return dialog;
        }
        dialog.area = Geometry(dialog.id);
        for (int base = 1; base < 64 && widthUnits > 0; ++base) {
            if (widthUnits * base / 4 == dialog.area.width())
                dialog.baseX = base;
            if (heightUnits * base / 8 == dialog.area.height())
                dialog.baseY = base;
        }
        if (widthUnits > 0) {
            EXPECT_NE(dialog.baseX * dialog.baseY, 0) << title << " is not " << widthUnits << " x " << heightUnits << " units";
        }
        Xdotool({"windowfocus", "--sync", dialog.id});
        latest = WaitForScreen(name, [&](const QImage& image) { return ShowsFace(image, dialog.area); });
        return dialog;
    }

    // Waits until the window is no longer visible.
    void AwaitHidden(const std::string& id)
    {
        for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(20ms)) {
            std::vector<std::string> shown = OtherWindows();
            if (std::find(shown.begin(), shown.end(), id) == shown.end())
                return;
        }
        ADD_FAILURE() << "window " << id << " stayed open";
    }

    // Opens a dialog with the keys, keeps its client area among the screens and closes it with
    // closingKey.
    DialogOnScreen Visit(std::map<std::string, QImage>& screens, const std::string& prefix, const std::string& name,
                         const std::string& title, int widthUnits, int heightUnits, const char* closingKey = "Escape")
    {
        DialogOnScreen dialog = AwaitWindow(title, prefix + "-" + name, {}, widthUnits, heightUnits);
        if (dialog.id.empty())
            return dialog;
        screens[name] = latest.copy(dialog.area);
        if (closingKey) {
            Xdotool({"windowfocus", "--sync", dialog.id, "key", closingKey});
            AwaitHidden(dialog.id);
        }
        return dialog;
    }

    // Opens every menu and from it a dialog, the image browser, the help by F1 and a message, and
    // closes each again; the screens by name, menus whole and windows cut to their client area.
    std::map<std::string, QImage> Tour(const std::string& prefix, const Titles& titles)
    {
        std::map<std::string, QImage> screens;
        QImage plain = latest;
        folder.Write("noise.djs", std::vector<uint8_t>(500, 0x5A));

        KeysToWindow({"alt+f"});
        screens["menu-file"] = AwaitSteadyChange(prefix + "-menu-file", plain);
        Xdotool({"key", "n"});
        DialogOnScreen newPuzzle = Visit(screens, prefix, "new-puzzle", "Kaleidra", 292, 211, nullptr);
        if (!newPuzzle.id.empty()) {
            Click(newPuzzle.Centre(123, 190, 50, 14));
            DialogOnScreen browser = AwaitWindow("Image List", prefix + "-image-list", {newPuzzle.id}, 454, 336);
            // Its thumbnails come from a thread, one by one.
            screens["image-list"] = AwaitSettled(prefix + "-image-list").copy(browser.area);
            Xdotool({"key", "Escape"});
            AwaitHidden(browser.id);
            Xdotool({"windowfocus", "--sync", newPuzzle.id, "key", "Escape"});
            AwaitHidden(newPuzzle.id);
        }

        KeysToWindow({"alt+v"});
        screens["menu-view"] = AwaitSteadyChange(prefix + "-menu-view", plain);
        Xdotool({"key", "Down", "Down", "Down", "Return"});
        Visit(screens, prefix, "options", titles.options, 163, 136);

        KeysToWindow({"alt+o"});
        screens["menu-other"] = AwaitSteadyChange(prefix + "-menu-other", plain);
        Xdotool({"key", "Return"});
        Visit(screens, prefix, "converter", titles.converter, 191, 191);

        KeysToWindow({"alt+h"});
        screens["menu-help"] = AwaitSteadyChange(prefix + "-menu-help", plain);
        Xdotool({"key", "a"});
        Visit(screens, prefix, "about", "Kaleidra", 235, 69, "Return");

        KeysToWindow({"F1"});
        Visit(screens, prefix, "help", titles.help, 0, 0);

        KeysToWindow({"ctrl+o"});
        DialogOnScreen open = AwaitWindow(titles.open, prefix + "-open-dialog");
        if (!open.id.empty()) {
            Xdotool({"key", "ctrl+a", "BackSpace", "type", "--delay", "4", folder.path + "noise.djs"});
            Xdotool({"key", "Return"});
            AwaitHidden(open.id);
            Visit(screens, prefix, "message", "Kaleidra", 0, 0, "Return");
        }
        return screens;
    }

};

}  // namespace

// Started in an English locale, the program shows its menus, its dialogs, the image browser, the
// help and its messages in English.
TEST_F(LanguageWindowTest, EnglishLocaleShowsEnglishScreens)
{
    StartIn({{"LANG", "en_US.UTF-8"}});
    ASSERT_FALSE(HasFatalFailure());
    std::map<std::string, QImage> english = Tour("en", kEnglish);
    EXPECT_EQ(english.size(), 11u);
}

// Japanese however it is chosen shows the same screens, to the pixel, as the locale that chooses
// it by itself: the C locale (which also passes LANGUAGE over) and a Japanese one, each against
// the option and an English LANGUAGE. The toolkit matches fonts to the locale, so each locale is
// compared with itself.
TEST_F(LanguageWindowTest, JapaneseScreensAreTheSameHoweverJapaneseIsChosen)
{
    struct Start {
        const char* prefix;
        EnvironmentChanges locale;
        std::vector<std::string> arguments;
    };
    const Start starts[][2] = {
        {{"c", {{"LANG", "C"}}, {}}, {"c-lang-ja", {{"LANG", "C"}, {"LANGUAGE", "en_US"}}, {"--lang", "ja"}}},
        {{"ja", {{"LANG", "ja_JP.UTF-8"}}, {}}, {"ja-lang-ja", {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en"}}, {"--lang=ja"}}},
    };
    for (const auto& [first, second] : starts) {
        StartIn(first.locale, first.arguments);
        ASSERT_FALSE(HasFatalFailure()) << first.prefix;
        std::map<std::string, QImage> reference = Tour(first.prefix, kJapanese);
        EXPECT_EQ(reference.size(), 11u) << first.prefix;
        program.Kill();
        StartIn(second.locale, second.arguments);
        ASSERT_FALSE(HasFatalFailure()) << second.prefix;
        std::map<std::string, QImage> screens = Tour(second.prefix, kJapanese);
        for (const auto& [name, image] : reference)
            EXPECT_TRUE(screens[name] == image) << second.prefix << ": " << name << " differs from " << first.prefix;
        program.Kill();
    }
}

// The setting in the profile goes before the locale.
TEST_F(LanguageWindowTest, SettingChoosesTheLanguage)
{
    std::filesystem::create_directories(folder.path + "home/config/Morvanta");
    std::ofstream(folder.path + "home/config/Morvanta/Kaleidra.conf") << "[General]\nLanguage=en\n";
    StartIn({{"LANG", "ja_JP.UTF-8"}});
    ASSERT_FALSE(HasFatalFailure());
    KeysToWindow({"F1"});
    AwaitWindow(kEnglish.help, "help");
}
