// The new-puzzle dialog offers the player's last picture, size and grid again, in the same run
// and after a restart.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "AppFixture.h"
#include "shell/KaleidraApp.h"
#include "shell/NewPuzzleDlg.h"

namespace {

// What a new-puzzle dialog offered when it opened.
struct Offer {
    QString picture;
    int size = -1;
    int grid = -1;
};

// Runs the document's New with the dialog answered by act once it is up.
bool RunNew(CKaleidraDoc& document, const std::function<void(CNewPuzzleDlg&)>& act)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&act] {
        if (auto* dialog = qobject_cast<CNewPuzzleDlg*>(QApplication::activeModalWidget()))
            act(*dialog);
    });
    poll.start();
    return document.OnNewDocument();
}

// Opens New, notes what the dialog offers and cancels.
Offer Offered(CKaleidraDoc& document)
{
    Offer offer;
    EXPECT_FALSE(RunNew(document, [&offer](CNewPuzzleDlg& dialog) {
        offer.picture = dialog.Item<QLineEdit>(1017)->text();
        offer.size = dialog.Item<QComboBox>(1016)->currentIndex();
        offer.grid = dialog.Item<QListWidget>(1000)->currentRow();
        static_cast<QDialog&>(dialog).reject();
    }));
    return offer;
}

}  // namespace

TEST_F(AppTest, NewPuzzleDialogOffersTheLastChoicesAgain)
{
    const QString picture = QString::fromStdString(WritePicture("sea.bmp"));
    {
        StartedApp running;
        ASSERT_TRUE(running.started);
        CKaleidraDoc& document = running.app.kaleidraDocument;
        Offer first = Offered(document);
        EXPECT_TRUE(first.picture.isEmpty());
        EXPECT_EQ(first.size, 2);
        EXPECT_EQ(first.grid, 2);

        ASSERT_TRUE(RunNew(document, [&picture](CNewPuzzleDlg& dialog) {
            dialog.Item<QComboBox>(1016)->setCurrentIndex(9);
            dialog.Item<QListWidget>(1000)->setCurrentRow(1);
            dialog.Item<QLineEdit>(1017)->setText(picture);
            dialog.Item<QPushButton>(IDOK)->click();
        }));
        ASSERT_EQ(document.fields.picturePath, picture.toStdString());

        Offer again = Offered(document);
        EXPECT_EQ(again.picture, picture);
        EXPECT_EQ(again.size, 9);
        EXPECT_EQ(again.grid, 1);
    }
    g_settings = Settings();
    StartedApp restarted;
    ASSERT_TRUE(restarted.started);
    Offer afterRestart = Offered(restarted.app.kaleidraDocument);
    EXPECT_EQ(afterRestart.picture, picture);
    EXPECT_EQ(afterRestart.size, 9);
    EXPECT_EQ(afterRestart.grid, 1);
}

// Entries no list has, stored by hand, give the first start's choices.
TEST_F(AppTest, StoredChoicesOutOfRangeOfferTheDefaults)
{
    QSettings profile(QStringLiteral("Morvanta"), QStringLiteral("Kaleidra"));
    profile.setValue(QStringLiteral("LastSize"), 14);
    profile.setValue(QStringLiteral("LastGrid"), -1);
    profile.sync();
    StartedApp running;
    ASSERT_TRUE(running.started);
    Offer offer = Offered(running.app.kaleidraDocument);
    EXPECT_EQ(offer.size, 2);
    EXPECT_EQ(offer.grid, 2);
}
