// The decoding pipeline: identify, check completeness, open Qt's reader for that format only,
// check the size, decode (scaled where larger than needed) refusing what the JPEG library warns
// about, widen BMP fields, compose onto white.
#include "Decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageIOHandler>
#include <QImageReader>
#include <QRgba64>

#include <algorithm>
#include <mutex>

#include "Completeness.h"
#include "JpegWarnings.h"
#include "PictureKind.h"
#include "PluginInterface.h"

namespace {

// The allocation limit is process-wide in Qt: set once, by the first decode.
void RaiseAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kAllocationLimitMegabytes); });
}

bool WithinLimits(QSize size)
{
    return size.width() > 0 && size.height() > 0 && SpiPictureFits(size.width(), size.height());
}

// The smallest size of the picture's shape that still covers the largest puzzle picture of its
// orientation; the size itself when a side is already within it.
QSize CapSize(QSize size)
{
    int64_t width = size.width();
    int64_t height = size.height();
    int64_t boxWidth = width >= height ? kLargestLongSide : kLargestShortSide;
    int64_t boxHeight = width >= height ? kLargestShortSide : kLargestLongSide;
    if (width <= boxWidth || height <= boxHeight)
        return size;
    if (boxWidth * height >= boxHeight * width)
        return QSize(static_cast<int>(boxWidth), static_cast<int>((height * boxWidth + width - 1) / width));
    return QSize(static_cast<int>((width * boxHeight + height - 1) / height), static_cast<int>(boxHeight));
}

// A size reduced, keeping its shape, until its longer side is side long; a smaller one as it is.
QSize ReduceSize(QSize size, int32_t side)
{
    int64_t longer = std::max(size.width(), size.height());
    if (side <= 0 || longer <= side)
        return size;
    auto reduce = [longer, side](int64_t length) {
        return static_cast<int>(std::max<int64_t>((length * side + longer - 1) / longer, 1));
    };
    return QSize(reduce(size.width()), reduce(size.height()));
}

// A reader bound to one format, over bytes that stay where they are.
class CPictureSource {
public:
    CPictureSource(const uint8_t* bytes, size_t size)
        : data(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)))
    {
        kind = IdentifyKind(bytes, size);
        if (kind == PictureKind::Unknown) {
            result = SPI_UNKNOWN_FORMAT;
            return;
        }
        result = CheckComplete(kind, bytes, size, fields);
        if (result != SPI_SUCCESS)
            return;
        RaiseAllocationLimit();
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(ReaderName(kind));
        // Only the reader of the format the bytes were identified as; no guessing.
        reader.setAutoDetectImageFormat(false);
        reader.setAutoTransform(true);
        QSize reported = reader.size();
        if (warnings.Warned()) {
            result = SPI_DATA_BROKEN;
            return;
        }
        // A top-down BMP reports a negative height.
        stored = QSize(reported.width(), reported.height() < 0 ? -reported.height() : reported.height());
        // Qt reports a GIF's first frame, but decodes onto the whole screen the header gives.
        if (kind == PictureKind::Gif)
            stored = stored.expandedTo(QSize(bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8));
        if (!stored.isValid() || stored.isEmpty())
            result = SPI_DATA_BROKEN;
        else if (!WithinLimits(stored))
            result = SPI_OUT_OF_MEMORY;
    }

    CJpegWarnings warnings;  // before the reader, so that it outlives the reader's last message
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
    PictureKind kind = PictureKind::Unknown;
    BmpFields fields;
    QSize stored;  // as stored, before the orientation is applied
    int32_t result = SPI_SUCCESS;
};

// A channel of n bits that Qt widened by shifting only, widened over the full range by repeating
// its bits below it (as the host widens 5-5-5 pixels): 5-bit 31 gives 255.
uint8_t Widen(int value, int bits)
{
    int field = value >> (8 - bits);
    int widened = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        widened |= shift >= 0 ? field << shift : field >> -shift;
    return static_cast<uint8_t>(widened);
}

void WidenFields(QImage& image, const BmpFields& fields)
{
    bool narrow = false;
    for (int bits : fields.bits)
        narrow = narrow || (bits > 0 && bits < 8);
    if (!narrow)
        return;
    bool alpha = image.hasAlphaChannel();
    image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    uint8_t tables[4][256];
    for (int channel = 0; channel < 4; ++channel) {
        int bits = fields.bits[channel];
        for (int value = 0; value < 256; ++value)
            tables[channel][value] = bits > 0 && bits < 8 ? Widen(value, bits) : static_cast<uint8_t>(value);
    }
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb pixel = line[x];
            line[x] = qRgba(tables[0][qRed(pixel)], tables[1][qGreen(pixel)], tables[2][qBlue(pixel)],
                            alpha ? tables[3][qAlpha(pixel)] : 255);
        }
    }
}

// c x a + white x (1 - a), from 16-bit channel and alpha, rounded once to 8 bits.
uint8_t ComposeChannel(uint64_t channel, uint64_t alpha)
{
    constexpr uint64_t kOne = 65535;
    uint64_t composed = channel * alpha + kOne * (kOne - alpha);  // in units of 1 / 65535^2
    return static_cast<uint8_t>((composed * 255 + kOne * kOne / 2) / (kOne * kOne));
}

// 24-bit pixels; a picture with alpha is composed onto white from 16-bit channels, so that 16-bit
// pictures are reduced only once. (Qt 6.4's conversion to 16-bit premultiplied pixels multiplies
// the alpha by itself, so the composition is done here from unpremultiplied pixels.)
QImage ComposeOnWhite(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_BGR888);
    QImage deep = image.convertToFormat(QImage::Format_RGBA64);
    QImage composed(image.size(), QImage::Format_BGR888);
    if (deep.isNull() || composed.isNull())
        return QImage();
    for (int y = 0; y < image.height(); ++y) {
        const QRgba64* in = reinterpret_cast<const QRgba64*>(deep.constScanLine(y));
        uint8_t* out = composed.scanLine(y);
        for (int x = 0; x < image.width(); ++x, out += 3) {
            uint64_t alpha = in[x].alpha();
            out[0] = ComposeChannel(in[x].blue(), alpha);
            out[1] = ComposeChannel(in[x].green(), alpha);
            out[2] = ComposeChannel(in[x].red(), alpha);
        }
    }
    composed.setDotsPerMeterX(image.dotsPerMeterX());
    composed.setDotsPerMeterY(image.dotsPerMeterY());
    return composed;
}

}  // namespace

int32_t MeasurePicture(const uint8_t* bytes, size_t size, QSize& delivered)
{
    CPictureSource source(bytes, size);
    if (source.result != SPI_SUCCESS)
        return source.result;
    delivered = CapSize(source.stored);
    if (source.reader.transformation() & QImageIOHandler::TransformationRotate90)
        delivered.transpose();
    return SPI_SUCCESS;
}

int32_t DecodePicture(const uint8_t* bytes, size_t size, QImage& picture, int32_t reducedSide)
{
    picture = QImage();
    CPictureSource source(bytes, size);
    if (source.result != SPI_SUCCESS)
        return source.result;
    // Qt widens a BMP's bit fields wrongly; they are mended at full size, then scaled.
    bool scaleAfter = source.kind == PictureKind::Bmp;
    QSize capped = ReduceSize(CapSize(source.stored), reducedSide);
    if (!scaleAfter && capped != source.stored)
        source.reader.setScaledSize(capped);
    QImage image;
    if (!source.reader.read(&image))
        return source.reader.error() == QImageReader::UnsupportedFormatError ? SPI_UNKNOWN_FORMAT : SPI_DATA_BROKEN;
    // A JPEG whose data is damaged or stops early decodes all the same, grey where data is missing.
    if (source.warnings.Warned())
        return SPI_DATA_BROKEN;
    // A GIF frame may reach beyond the size its header gave.
    if (!WithinLimits(image.size()))
        return SPI_OUT_OF_MEMORY;
    if (scaleAfter) {
        WidenFields(image, source.fields);
        if (capped != image.size())
            image = image.scaled(capped, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    picture = ComposeOnWhite(image);
    return picture.isNull() ? SPI_OUT_OF_MEMORY : SPI_SUCCESS;
}
