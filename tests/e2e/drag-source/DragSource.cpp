// A window to drag files from, as a file manager is: pressing the left button in it starts a
// drag of the files named on the command line, which the end-to-end tests carry to the program's
// window with the pointer. It prints whether the window under the pointer accepts them, and how
// the drag ended.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class CDragSource : public QWidget {
public:
    explicit CDragSource(QList<QUrl> files) : files(std::move(files)) { setWindowTitle("drag-source"); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::magenta); }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        data->setUrls(files);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // Whether the window under the pointer would take the files, as its answers come.
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            std::printf("%s\n", action == Qt::CopyAction ? "accepted" : "refused");
            std::fflush(stdout);
        });
        Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "dropped" : "not dropped");
        std::fflush(stdout);
    }

private:
    QList<QUrl> files;
};

}  // namespace

// e2e_drag_source X Y FILE...: the window at X, Y of the screen.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    QList<QUrl> files;
    for (int i = 3; i < argc; ++i)
        files.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    CDragSource source(files);
    source.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), 150, 100);
    source.show();
    return application.exec();
}
