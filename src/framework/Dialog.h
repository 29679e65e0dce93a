// CDialog: a modal dialog laid out from a template in dialog units, with the framework's OK and
// Cancel rules. Subclasses fill their controls in OnInitDialog and end with OnOK or OnCancel.
#pragma once

#include <QDialog>
#include <QHash>

class QFont;

// Results of DoModal.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The font a template names, mapped onto the Japanese fonts installed with the program.
QFont TemplateFont(const QString& face, int pointSize);

class CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(int templateId, QWidget* parent = nullptr);

    // Runs OnInitDialog once; DoModal does it first. Tests call it to look at a dialog unshown.
    void InitDialog();
    // InitDialog, then the modal loop over its owner (DefaultOwner when it has none), centred on
    // it and kept on the screen; IDOK or IDCANCEL.
    int DoModal();
    // The control of the template with this id, or null.
    QWidget* GetDlgItem(int id) const { return controls.value(id); }
    template <typename Control>
    Control* Item(int id) const { return qobject_cast<Control*>(GetDlgItem(id)); }

    // Dialog units to pixels, with this dialog's font.
    int UnitsToPixelsX(int units) const { return units * baseX / 4; }
    int UnitsToPixelsY(int units) const { return units * baseY / 8; }

protected:
    virtual void OnInitDialog() {}
    // Button 1, Enter: ends the dialog with IDOK. Button 2, Escape, the close box: IDCANCEL.
    virtual void OnOK() { done(IDOK); }
    virtual void OnCancel() { done(IDCANCEL); }
    void reject() override { OnCancel(); }

private:
    void CreateControls();

    int templateId;
    int baseX = 0;
    int baseY = 0;
    bool initialised = false;
    QHash<int, QWidget*> controls;
};
