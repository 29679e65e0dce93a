// The completion dialog's texts.
#include "shell/CompleteDlg.h"

#include <QLabel>

#include "framework/Cursor.h"
#include "framework/Resources.h"
#include "platform/Clock.h"

// Splits elapsed seconds into hours, minutes and seconds for a resource format; the dialog fills
// its labels on opening, so startTime and savedPicture must be set before then.
QString ElapsedText(int64_t elapsed)
{
    // 3725 seconds give 1, 2 and 5; hours do not wrap at 24.
    return QString::asprintf(ResourceString(QStringLiteral("ElapsedTime")).toUtf8().constData(),
                             static_cast<int>(elapsed / 3600), static_cast<int>(elapsed / 60 % 60),
                             static_cast<int>(elapsed % 60));
}

CCompleteDlg::CCompleteDlg() : CDialog(136)
{
    ShowCursor(true);
}

CCompleteDlg::~CCompleteDlg()
{
    ShowCursor(false);
}

void CCompleteDlg::OnInitDialog()
{
    Item<QLabel>(1010)->setText(ElapsedText(CurrentTime() - startTime));
    // With no picture written, label 1009 keeps its text.
    if (!savedPicture.empty())
        Item<QLabel>(1009)->setText(QString::asprintf(ResourceString(QStringLiteral("SavedPicture")).toUtf8().constData(),
                                                      savedPicture.c_str()));
}
