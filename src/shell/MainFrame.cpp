// The main window's menu, keys, size and move handling, commands and closing.
#include "shell/MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

#include "shell/AboutDlg.h"
#include "shell/HelpWindow.h"
#include "shell/CompleteDlg.h"
#include "shell/RecoveryCopy.h"
#include "shell/KaleidraApp.h"
#include "shell/KaleidraView.h"
#include "shell/PreviewDlg.h"
#include "shell/OptionsDlg.h"
#include "shell/ConvertDlg.h"
#include "game/Display.h"
#include "framework/Cursor.h"
#include "framework/Placement.h"
#include "framework/Resources.h"
#include "game/History.h"
#include "game/Puzzle.h"
#include "game/Table.h"
#include "game/Settings.h"
#include "platform/Clock.h"

CMainFrame::CMainFrame(CKaleidraApp& application) : application(application)
{
    // The menu stays in the window: a desktop's global menu is reached over the session bus, which
    // can keep the window thread waiting for a bus that never answers.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    setWindowIcon(LoadIconResource(128));
    setMinimumSize(640, 480);
    view = new CKaleidraView;
    view->document = &application.kaleidraDocument;
    setCentralWidget(view);
    view->setFocus();
    BuildMenu();
    BuildAccelerators();
    preview = new CPreviewDlg(this, *view);
    OnUpdateFrameTitle();

    statusText = new QLabel(statusBar());
    statusBar()->addWidget(statusText);
    statusBar()->setVisible(g_settings.statusBar != 0);
    view->onBoardChanged = [this] {
        UpdateStatus();
        if (this->application.recovery)
            this->application.recovery->NoteChange();
    };
    statusTimer.setInterval(1000);
    connect(&statusTimer, &QTimer::timeout, this, [this] { UpdateStatus(); });
    statusTimer.start();
    UpdateStatus();
}

QString StatusText(int64_t elapsed, const Standing& standing)
{
    if (standing.pieces == 0)
        return {};
    QLocale grouped(QLocale::English);
    return ElapsedText(elapsed) + QStringLiteral("\u3000\u3000") +
           ResourceString(QStringLiteral("StatusProgress"))
               .arg(grouped.toString(standing.largestGroup), grouped.toString(standing.pieces),
                    grouped.toString(standing.groups));
}

void CMainFrame::UpdateStatus()
{
    const DocumentFields& fields = application.kaleidraDocument.fields;
    if (!fields.completed)
        completionTime.reset();
    int64_t elapsed = completionTime ? *completionTime : CurrentTime() - fields.startTime;
    Standing standing = fields.pictureName.empty() ? Standing() : TakeStanding();
    QString text = StatusText(elapsed, standing);
    if (statusText->text() != text)
        statusText->setText(text);
}

void CMainFrame::NoteCompletion(int64_t elapsed)
{
    completionTime = elapsed;
    UpdateStatus();
}

void CMainFrame::ShowStatusBar(bool shown)
{
    g_settings.statusBar = shown ? 1 : 0;
    statusBar()->setVisible(shown);
    // The view takes or gives up the bar's height now, not at the next layout pass.
    if (layout())
        layout()->activate();
    FollowViewSize();
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::HasHandler(int id)
{
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_APP_ABOUT:
    case ID_HELP:
    case ID_APP_EXIT:
    case ID_REVERSE_DEPTH:
    case ID_PREVIEW:
    case ID_THICK_PIECES:
    case ID_FIXATION:
    case ID_OPTIONS:
    case ID_CONVERTER:
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
    case ID_SHOW_WHOLE:
    case ID_ACTUAL_SIZE:
    case ID_EDGES_ONLY:
    case ID_GHOST_PICTURE:
    case ID_SPREAD:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_VIEW_STATUS_BAR:
        return true;
    default:
        return false;
    }
}

bool CMainFrame::IsCommandEnabled(int id)
{
    UpdateMenu();
    QAction* item = menuItems.value(id);
    return item && item->isEnabled();
}

void CMainFrame::BuildMenu()
{
    for (const MenuItemResource& popup : LoadMenuResource(128)) {
        QMenu* menu = menuBar()->addMenu(popup.text);
        for (const MenuItemResource& item : popup.items) {
            if (item.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.text);
            int id = item.id;
            if (id == ID_FILE_MRU_FILE1) {
                recentPlaceHolder = action;
                action->setEnabled(false);
                for (int i = 0; i < kRecentFileCount; ++i) {
                    QAction* recent = menu->addAction(QString());
                    recent->setVisible(false);
                    connect(recent, &QAction::triggered, this, [this, i] {
                        if (i < application.RecentFiles().size())
                            application.OpenRecentFile(application.RecentFiles()[i]);
                    });
                    recentItems.append(recent);
                }
                continue;
            }
            action->setEnabled(!item.grayed && HasHandler(id));
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            menuItems.insert(id, action);
        }
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
    }
}

void CMainFrame::BuildAccelerators()
{
    // Every key of the table is taken by the window, also when its command has no handler, so it
    // never reaches the view as a turn.
    for (const AcceleratorResource& accelerator : LoadAcceleratorResource(128)) {
        auto* action = new QAction(this);
        action->setShortcut(accelerator.key);
        action->setShortcutContext(Qt::WindowShortcut);
        int id = accelerator.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        addAction(action);
    }
}

void CMainFrame::UpdateMenu()
{
    if (QAction* item = menuItems.value(ID_PREVIEW)) {
        item->setCheckable(true);
        item->setChecked(preview->isVisible());
    }
    if (QAction* item = menuItems.value(ID_THICK_PIECES)) {
        item->setCheckable(true);
        item->setChecked(g_settings.pieceMode != 0);
    }
    for (auto [id, flag] : {std::pair{ID_EDGES_ONLY, g_settings.edgesOnly}, std::pair{ID_GHOST_PICTURE, g_settings.ghostPicture}})
        if (QAction* item = menuItems.value(id)) {
            item->setCheckable(true);
            item->setChecked(flag != 0);
        }
    if (QAction* item = menuItems.value(ID_VIEW_STATUS_BAR)) {
        item->setCheckable(true);
        item->setChecked(statusBar()->isVisible());
    }
    if (QAction* item = menuItems.value(ID_EDIT_UNDO))
        item->setEnabled(g_history.CanUndo());
    if (QAction* item = menuItems.value(ID_EDIT_REDO))
        item->setEnabled(g_history.CanRedo());
    // The greyed place-holder stands in for the list while it is empty.
    const QStringList& files = application.RecentFiles();
    for (int i = 0; i < recentItems.size(); ++i) {
        recentItems[i]->setVisible(i < files.size());
        if (i < files.size())
            recentItems[i]->setText(ResourceString(QStringLiteral("RecentFile")).arg(i + 1).arg(files[i]));
    }
    if (recentPlaceHolder)
        recentPlaceHolder->setVisible(files.isEmpty());
}

void CMainFrame::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_NEW:
        application.OnFileNew();
        break;
    case ID_FILE_OPEN:
        application.OnFileOpen();
        break;
    case ID_FILE_SAVE:
        application.kaleidraDocument.DoFileSave(this);
        break;
    case ID_FILE_SAVE_AS:
        application.kaleidraDocument.DoSaveAs(this);
        break;
    case ID_APP_EXIT:
        close();
        break;
    case ID_APP_ABOUT: {
        CAboutDlg about(this);
        about.DoModal();
        break;
    }
    case ID_HELP:
        if (!help) {
            help = new CHelpWindow(this);
            CentreOnOwner(*help);
        }
        help->show();
        help->raise();
        help->activateWindow();
        break;
    case ID_REVERSE_DEPTH:
        view->OnReverseDepth();
        break;
    case ID_PREVIEW:
        preview->setVisible(!preview->isVisible());
        break;
    case ID_THICK_PIECES:
        view->OnThickPieces();
        break;
    case ID_FIXATION:
        g_puzzle.fixation = 1 - g_puzzle.fixation;
        break;
    case ID_CONVERTER: {
        CConvertDlg converter;
        converter.DoModal();
        break;
    }
    case ID_OPTIONS: {
        COptionsDlg options;
        options.DoModal();
        // A new table colour or look is shown at once.
        g_puzzle.Tick();
        break;
    }
    case ID_EDIT_UNDO:
        view->OnUndo();
        break;
    case ID_EDIT_REDO:
        view->OnRedo();
        break;
    case ID_VIEW_STATUS_BAR:
        ShowStatusBar(!statusBar()->isVisible());
        break;
    case ID_ZOOM_IN:
        view->OnZoomIn();
        break;
    case ID_ZOOM_OUT:
        view->OnZoomOut();
        break;
    case ID_SHOW_WHOLE:
        view->OnShowWhole();
        break;
    case ID_ACTUAL_SIZE:
        view->OnActualSize();
        break;
    case ID_EDGES_ONLY:
        view->OnEdgesOnly();
        break;
    case ID_GHOST_PICTURE:
        view->OnGhostPicture();
        break;
    case ID_SPREAD:
        view->OnSpread();
        break;
    default:
        break;
    }
}

void CMainFrame::OnUpdateFrameTitle()
{
    setWindowTitle(ResourceString(QStringLiteral("FrameTitle"))
                       .arg(QString::fromStdString(application.kaleidraDocument.fields.pictureName)));
}

void CMainFrame::SetPreviewPicture(const std::string& path)
{
    preview->SetPicture(path.c_str());
}

void CMainFrame::NoteNormalFrame()
{
    QMargins frame = FrameMargins(*this);
    if (!frame.isNull() && windowState() == Qt::WindowNoState)
        normalFrame = frame;
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    // The view has its new size already: the window's layout runs before this handler.
    QMainWindow::resizeEvent(event);
    NoteNormalFrame();
    FollowViewSize();
}

void CMainFrame::FollowViewSize()
{
    if (!g_display.windowed || !g_display.active || g_display.busy)
        return;
    // Once a puzzle has chosen the table, the window's size moves nothing on it: the table follows
    // the view only as far as every piece stays where it is, and the view fits the table.
    if (!g_display.Resize()) {
        RefitTable();
        return;
    }
    g_puzzle.KeepInsideBoard();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    NoteNormalFrame();
    if (g_display.windowed)
        g_display.UpdateWindowRect();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !g_puzzle.drawCursor)
        return;
    if (!g_puzzle.cursorShown && !isActiveWindow()) {
        ShowCursor(true);
        g_puzzle.cursorShown = 1;
    } else if (g_puzzle.cursorShown && isActiveWindow()) {
        ShowCursor(false);
        g_puzzle.cursorShown = 0;
    }
}

void CMainFrame::ShowPlaced(const QRect& outer, bool maximised)
{
    // A window manager's frame is known only once it has framed the shown window, at its first
    // exposure. Moved before it is shown, the window has its frame's corner put there; it is
    // sized without a frame first, and to the outer size less the frame once that is known.
    QRect placed = FitOnScreen(outer);
    move(placed.topLeft());
    resize(placed.size());
    placing = placed;
    maximiseWhenPlaced = maximised;
    show();
    if (FrameMargins(*this).isNull())
        windowHandle()->installEventFilter(this);
    else
        FinishPlacing();
}

void CMainFrame::FinishPlacing()
{
    QRect inner = placing->marginsRemoved(FrameMargins(*this));
    placing.reset();
    if (inner != geometry())
        setGeometry(inner);
    NoteNormalFrame();
    // Placed by the start's puzzle while the frame was not known, the preview may lie over the
    // menu bar.
    preview->PlaceOverBoard();
    // Maximised only now, so that the normal rectangle it returns to is the stored one.
    if (maximiseWhenPlaced)
        showMaximized();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && placing && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        FinishPlacing();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::StorePlacement()
{
    // The rectangle the window returns to when restored, with the frame it has then: a window
    // manager may frame a maximised window otherwise.
    QMargins frame = windowState() == Qt::WindowNoState || normalFrame.isNull() ? FrameMargins(*this) : normalFrame;
    QRect outer = normalGeometry().marginsAdded(frame);
    g_settings.frameLeft = outer.left();
    g_settings.frameTop = outer.top();
    g_settings.frameRight = outer.left() + outer.width();
    g_settings.frameBottom = outer.top() + outer.height();
    g_settings.frameMaximised = isMaximized() ? 1 : 0;
    g_settings.drawCursor = static_cast<int32_t>(g_puzzle.drawCursor);
    g_settings.gridSize = g_puzzle.snapRadius;
    g_settings.fixation = static_cast<int32_t>(g_puzzle.fixation);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Copied also when the player then cancels the save question.
    StorePlacement();
    if (!application.kaleidraDocument.SaveModified(this)) {
        event->ignore();
        return;
    }
    // Saved, given up or never changed: nothing is left to recover.
    if (application.recovery)
        application.recovery->Remove();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Each dropped file is opened as if chosen with the open command; anything else is refused
    // by the same step with the same message.
    QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Opened once the drop has ended, so that a message box does not hold the dragging program.
    QTimer::singleShot(0, this, [this, urls] {
        for (const QUrl& url : urls)
            application.OpenDocumentFile(url.isLocalFile() ? url.toLocalFile() : url.toString());
    });
}
