// CNewPuzzleDlg: the player chooses a picture, its size and the piece grid, with a preview. A
// cipher picture brings its own grid. The caller may set path, sizeIndex, gridIndex and upright before it
// runs, to offer earlier choices again; on OK the results are in the public fields, for the caller
// to start the puzzle with and to keep. The dialog changes nothing outside itself.
#pragma once

#include "framework/Dialog.h"
#include "image/DibImage.h"

#include <QString>

// The message for a picture file that cannot be read: which file, and why as far as it tells.
QString UnreadablePictureMessage(const QString& path);

class CNewPuzzleDlg : public CDialog {
    Q_OBJECT
public:
    CNewPuzzleDlg();

    int32_t columns = 0;
    int32_t rows = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    CDibImage preview;
    QString fileName;
    QString path;
    // The entries of the picture-size list and of the grid list.
    int sizeIndex = 2;
    int gridIndex = 2;
    // The pieces are dealt upright and never turn.
    bool upright = false;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnChangePath();
    void OnBrowse();
    // Runs the image browser; its chosen path becomes the picture field.
    void OnViewer();
    // The grid of a cipher file's header when the path names one (exact-case ".kld"), its header
    // is valid and the grid is one the game offers.
    bool ReadCipherGrid(int32_t& headerColumns, int32_t& headerRows) const;

    bool cipher = false;
};
