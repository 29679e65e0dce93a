// Catching the warnings of Qt's JPEG reader per thread: one message handler for the process, and a
// pointer per thread to the flag of the object that catches there.
#include "JpegWarnings.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// The logging category of Qt's JPEG reader.
constexpr char kJpegCategory[] = "qt.gui.imageio.jpeg";

thread_local bool* t_warned = nullptr;
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
std::atomic<QLoggingCategory::CategoryFilter> g_previousFilter{nullptr};

bool IsJpegCategory(const char* name)
{
    return name && std::strcmp(name, kJpegCategory) == 0;
}

// The logging rules decide every category as before; the JPEG reader's warnings stay on.
void KeepJpegWarnings(QLoggingCategory* category)
{
    if (QLoggingCategory::CategoryFilter previous = g_previousFilter.load())
        previous(category);
    if (IsJpegCategory(category->categoryName()))
        category->setEnabled(QtWarningMsg, true);
}

void Catch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (t_warned && IsJpegCategory(context.category)) {
        *t_warned = true;
        return;
    }
    if (QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, message);
}

}  // namespace

CJpegWarnings::CJpegWarnings() : outer(t_warned)
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_previousHandler = qInstallMessageHandler(Catch);
        g_previousFilter = QLoggingCategory::installFilter(KeepJpegWarnings);
    });
    t_warned = &warned;
}

CJpegWarnings::~CJpegWarnings()
{
    t_warned = outer;
}
