// The installed shell, and the silent one that stands in until the application installs its own.
#include "game/Shell.h"

namespace {

class CSilentShell : public CShell {
public:
    void CursorPosition(int32_t& x, int32_t& y) override { x = y = 0; }
    bool IsMainWindowMinimised() override { return false; }
    void PlaySnapSound() override {}
    void ShowPreviewPicture(const std::string&) override {}
    DocumentFields* ActiveDocument() override { return nullptr; }
    void ShowCompletion(const std::string&, int32_t) override {}
};

CSilentShell g_silentShell;
CShell* g_shell = &g_silentShell;

}  // namespace

CShell& Shell()
{
    return *g_shell;
}

void InstallShell(CShell* shell)
{
    g_shell = shell ? shell : &g_silentShell;
}
