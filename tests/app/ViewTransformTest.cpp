// How the view maps its pixels to the table's: the automatic zoom, the zoom steps around a point,
// the scroll limits, and the box-filtered picture of the table below 100 %.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/Surface.h"
#include "shell/TableScaler.h"
#include "shell/ViewTransform.h"

namespace {

CViewTransform Transform(QSize table, QSize viewport)
{
    CViewTransform transform;
    transform.SetViewport(viewport);
    transform.SetTable(table);
    return transform;
}

}  // namespace

// 100 % when the table fits the viewport, otherwise the whole table; the zoom stays automatic
// through size changes.
TEST(ViewTransform, AutomaticZoom)
{
    struct Case {
        QSize table, viewport;
        double zoom;
    };
    const Case cases[] = {
        {{1036, 790}, {1036, 790}, 1.0},
        {{800, 600}, {1036, 790}, 1.0},
        {{3200, 2400}, {1036, 790}, 1036.0 / 3200},
        {{3200, 2400}, {1600, 1400}, 0.5},
        {{1000, 4000}, {1000, 1000}, 0.25},
    };
    for (const Case& example : cases) {
        CViewTransform transform = Transform(example.table, example.viewport);
        EXPECT_DOUBLE_EQ(transform.Zoom(), example.zoom) << example.table.width() << "x" << example.table.height();
        EXPECT_EQ(transform.Scroll(), QPoint());
        EXPECT_TRUE(transform.Automatic());
        QSize scaled = transform.ScaledTable();
        EXPECT_LE(scaled.width(), example.viewport.width());
        EXPECT_LE(scaled.height(), example.viewport.height());
    }
    CViewTransform transform = Transform({3200, 2400}, {1600, 1200});
    transform.SetViewport({800, 600});
    EXPECT_DOUBLE_EQ(transform.Zoom(), 0.25);
}

// View pixels map to table pixels by the zoom and the scroll position; at 100 % unscrolled they
// are the same pixels.
TEST(ViewTransform, Mapping)
{
    struct Case {
        double zoomSteps;
        QPoint scroll, view, table;
    };
    CViewTransform identity = Transform({1036, 790}, {1036, 790});
    for (QPoint point : {QPoint(0, 0), QPoint(1035, 789), QPoint(517, 3)})
        EXPECT_EQ(identity.ToTable(point), point);
    EXPECT_EQ(identity.ToView(QRect(10, 20, 30, 40)), QRect(10, 20, 30, 40));

    CViewTransform half = Transform({2000, 1600}, {1000, 800});
    ASSERT_DOUBLE_EQ(half.Zoom(), 0.5);
    const std::pair<QPoint, QPoint> halves[] = {
        {{0, 0}, {0, 0}}, {{1, 1}, {2, 2}}, {{500, 400}, {1000, 800}}, {{999, 799}, {1998, 1598}}};
    for (auto [view, table] : halves)
        EXPECT_EQ(half.ToTable(view), table);
    EXPECT_EQ(half.ToView(QRect(100, 200, 3, 3)), QRect(50, 100, 2, 2));

    CViewTransform twice = Transform({2000, 1600}, {1000, 800});
    twice.ShowActualSize();
    twice.ZoomAt(QPoint(0, 0), 4);  // 1.25^4 = 2.44...
    twice.ScrollTo(QPoint(0, 0));
    double zoom = twice.Zoom();
    EXPECT_GT(zoom, 2.0);
    EXPECT_EQ(twice.ToTable(QPoint(int(10 * zoom) + 1, int(20 * zoom) + 1)), QPoint(10, 20));
    twice.ScrollTo(QPoint(100000, 100000));
    EXPECT_EQ(twice.Scroll(), twice.LargestScroll());
    EXPECT_EQ(twice.ToTable(QPoint(999, 799)), QPoint(1999, 1599));
}

// A zoom step keeps the table point under the pointer where it is (to a view pixel), stops at
// 100 % on the way, and goes no further out than the whole table nor further in than 8x.
TEST(ViewTransform, ZoomAroundThePointer)
{
    CViewTransform transform = Transform({3200, 2400}, {1000, 750});
    const QPoint pointers[] = {{500, 375}, {10, 700}, {900, 40}, {333, 222}};
    for (QPoint pointer : pointers) {
        transform.ShowActualSize();
        transform.ScrollTo(QPoint(1000, 800));
        for (int steps : {1, 2, -1, -3}) {
            double tableX = (pointer.x() + transform.Scroll().x()) / transform.Zoom();
            double tableY = (pointer.y() + transform.Scroll().y()) / transform.Zoom();
            transform.ZoomAt(pointer, steps);
            if (transform.Scroll() == QPoint() || transform.Scroll() == transform.LargestScroll())
                continue;  // an edge of the table held it
            EXPECT_NEAR((pointer.x() + transform.Scroll().x()) / transform.Zoom(), tableX, 1.0 / transform.Zoom());
            EXPECT_NEAR((pointer.y() + transform.Scroll().y()) / transform.Zoom(), tableY, 1.0 / transform.Zoom());
        }
    }
    transform.ShowWhole();
    transform.ZoomAt(QPoint(), -5);
    EXPECT_DOUBLE_EQ(transform.Zoom(), transform.FitZoom());
    transform.ZoomAt(QPoint(), 30);
    EXPECT_DOUBLE_EQ(transform.Zoom(), CViewTransform::kLargestZoom);
    transform.ShowWhole();
    double zoom = transform.Zoom();
    while (zoom < 1.0) {
        transform.ZoomAt(QPoint(), 1);
        zoom = transform.Zoom();
        EXPECT_TRUE(zoom <= 1.0 || zoom == 1.25) << zoom;
    }
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    EXPECT_FALSE(transform.Automatic());
}

// Each scaled pixel is the rounded average of the table pixels in its box, and rescaling a part
// after a change gives exactly the pixels of rescaling everything.
TEST(TableScaler, AveragesBoxesAndUpdatesParts)
{
    std::unique_ptr<CSurface> table = CSurface::Create(10, 6);
    ASSERT_NE(table, nullptr);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 10; ++x)
            table->Pixels()[y * 10 + x] = static_cast<uint32_t>((x * 20) << 16 | (y * 40) << 8 | (x + y));
    CTableScaler scaler;
    scaler.Reset(0.5, QSize(10, 6));
    ASSERT_EQ(scaler.Image().size(), QSize(5, 3));
    scaler.Update(*table, scaler.Image().rect());
    // The box of scaled pixel (1, 2): table columns 2 and 3, rows 4 and 5.
    EXPECT_EQ(scaler.Image().pixel(1, 2), qRgb(50, 180, 7));

    table->Pixels()[5 * 10 + 9] = 0x00FFFFFF;
    scaler.Update(*table, scaler.ScaledArea(QRect(9, 5, 1, 1)));
    CTableScaler whole;
    whole.Reset(0.5, QSize(10, 6));
    whole.Update(*table, whole.Image().rect());
    EXPECT_EQ(scaler.Image(), whole.Image());
    EXPECT_EQ(scaler.ScaledArea(QRect(9, 5, 1, 1)), QRect(4, 2, 1, 1));

    // A zoom that is no fraction of a whole: the boxes still cover every table pixel once.
    CTableScaler third;
    third.Reset(1.0 / 3, QSize(10, 6));
    EXPECT_EQ(third.Image().size(), QSize(4, 2));
    EXPECT_EQ(third.ScaledArea(QRect(0, 0, 10, 6)), QRect(0, 0, 4, 2));
}
