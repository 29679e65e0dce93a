// CConvertDlg: turns a picture file into a cipher file with a fixed piece grid, with a preview of
// the picture. Stays open for further conversions until closed.
#pragma once

#include "framework/Dialog.h"
#include "image/DibImage.h"

class CConvertDlg : public CDialog {
    Q_OBJECT
public:
    CConvertDlg();

    CDibImage preview;
    // The preview is painted only once a picture has been shown.
    const CDibSection* previewSection = nullptr;

    // The target name offered for a source path: its lower-cased file name with ".kld" in place
    // of its extension.
    static QString ProposedTarget(const QString& sourcePath);
    // Writes the field's picture to target with the selected grid, saying what it wrote or what
    // went wrong; false when nothing was written. The run button asks for target first.
    bool WriteCipher(const QString& target);

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnBrowse();
    void OnFileChanged();
    void OnRun();
    void ShowPreview(const QString& path);
};
