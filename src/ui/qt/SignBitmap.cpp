#include "SignBitmap.h"

#include "BitmapCheck.h"

namespace ui {

QImage PictureImage(const bitmap::BitmapImage &image) {
    // Format_ARGB32 is 0xAARRGGBB in a 32-bit word, straight alpha: the
    // decoder's own layout. copy() takes the pixels out of the vector.
    const QImage view(reinterpret_cast<const uchar *>(image.pixels.data()), image.width, image.height,
                      qsizetype(image.width) * 4, QImage::Format_ARGB32);
    return view.copy();
}

QImage ReadSignBitmap(const std::string &path, QString *error) {
    bitmap::BitmapImage image;
    const bitmap::BitmapVerdict verdict = bitmap::CheckBitmapFile(path, &image);
    if (!verdict.Accepted()) {
        // The system's words through Qt, from the locale's encoding; the
        // check's own reasons are UTF-8.
        const QString system = verdict.systemError != 0 ? qt_error_string(verdict.systemError) : QString();
        *error = QString::fromStdString(bitmap::RefusalText(verdict, system.toStdString()));
        return {};
    }
    QImage picture = PictureImage(image);
    if (picture.isNull()) *error = QStringLiteral("메모리가 부족해 %1 x %2픽셀 그림을 만들 수 없습니다").arg(image.width).arg(image.height);
    return picture;
}

} // namespace ui
