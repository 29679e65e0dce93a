// The converter dialog: proposed names, preview, and cipher files the program then loads.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <filesystem>

#include "AppFixture.h"
#include "framework/Resources.h"
#include "shell/ConvertDlg.h"
#include "image/Kld.h"
#include "platform/Files.h"

// The offered name is the lower-cased file name with ".kld" for its extension.
TEST_F(AppTest, ConverterProposesTheTargetName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/photos/Sea.Bmp", "sea.kld"}, {"/x.jpg/readme", "readme.kld"}, {"/a/b.c/noext", "noext.kld"},
        {"plain.bmp", "plain.kld"}};
    for (auto [source, target] : cases)
        EXPECT_EQ(CConvertDlg::ProposedTarget(QString::fromUtf8(source)), QString::fromUtf8(target)) << source;
}

// A picture named in the field (any case) is previewed at 240 x 180 and wrapped with the default
// 12 x 9 grid under its lower-cased name, and the player is told the file written; the program
// loads the result as a cipher picture and writing again replaces the file.
TEST_F(AppTest, ConverterWritesACipherFileTheProgramLoads)
{
    std::string source = WritePicture("Sea.Bmp", 300, 200);
    CConvertDlg dialog;
    dialog.InitDialog();
    EXPECT_EQ(dialog.Item<QComboBox>(1007)->currentText(), QStringLiteral("  108 ピース (横12 : 縦 9)"));
    dialog.Item<QLineEdit>(1005)->setText(QString::fromStdString(source));
    ASSERT_NE(dialog.previewSection, nullptr);
    EXPECT_EQ(dialog.previewSection->width, 240);
    EXPECT_EQ(dialog.previewSection->height, 180);

    QString target = QString::fromStdString(scratch.path + "sea.kld");
    scratch.Write("sea.kld", {'o', 'l', 'd'});
    {
        ModalAnswerer answerer;
        ASSERT_TRUE(dialog.WriteCipher(target));
        EXPECT_EQ(answerer.shown, QStringList{QStringLiteral("暗号ファイル %1 を作成しました。").arg(target)});
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(ReadWholeFile(target.toStdString(), file, 1 << 20));
    KldHeader header;
    ASSERT_TRUE(KldReadHeader(file.data(), file.size(), header));
    EXPECT_EQ(header.columns, 12);
    EXPECT_EQ(header.rows, 9);
    EXPECT_EQ(header.sourceName, "sea.bmp");
    CDibImage loaded;
    ASSERT_NE(loaded.Load(target.toStdString().c_str()), nullptr);
    EXPECT_TRUE(loaded.fromCipher);
    EXPECT_EQ(loaded.section->width, 300);

    // A cipher file in the field is no picture to wrap: no preview.
    CConvertDlg again;
    again.InitDialog();
    again.Item<QLineEdit>(1005)->setText(target);
    EXPECT_EQ(again.previewSection, nullptr);
}

// A target that cannot be written or a source that cannot be read is refused with its message,
// and no file is left behind.
TEST_F(AppTest, ConverterRefusesWhatItCannotReadOrWrite)
{
    std::string source = WritePicture("sea.bmp");
    CConvertDlg dialog;
    dialog.InitDialog();
    dialog.Item<QLineEdit>(1005)->setText(QString::fromStdString(source));
    QString unwritable = QString::fromStdString(scratch.path + "missing/sea.kld");
    {
        ModalAnswerer answerer;
        EXPECT_FALSE(dialog.WriteCipher(unwritable));
        EXPECT_EQ(answerer.shown, QStringList{ResourceString(QStringLiteral("TargetUnwritable")).arg(unwritable)});
    }
    std::filesystem::remove(source);
    QString target = QString::fromStdString(scratch.path + "sea.kld");
    {
        ModalAnswerer answerer;
        EXPECT_FALSE(dialog.WriteCipher(target));
        EXPECT_EQ(answerer.shown,
                  QStringList{ResourceString(QStringLiteral("SourceUnreadable")).arg(QString::fromStdString(source))});
    }
    EXPECT_TRUE(QDir(QString::fromStdString(scratch.path)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A PNG picture is wrapped like a BMP: the converter takes every kind a plug-in reads.
TEST_F(AppTest, ConverterTakesEveryPictureKindOfThePlugins)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 90));
    QString source = QString::fromStdString(scratch.path + "Flower.PNG");
    ASSERT_TRUE(picture.save(source, "PNG"));
    CConvertDlg dialog;
    dialog.InitDialog();
    dialog.Item<QLineEdit>(1005)->setText(source);
    ASSERT_NE(dialog.previewSection, nullptr);
    QString target = QString::fromStdString(scratch.path + "flower.kld");
    ModalAnswerer answerer;
    ASSERT_TRUE(dialog.WriteCipher(target));
    CDibImage loaded;
    ASSERT_NE(loaded.Load(target.toStdString().c_str()), nullptr);
    EXPECT_TRUE(loaded.fromCipher);
    EXPECT_EQ(loaded.section->width, 64);
}
