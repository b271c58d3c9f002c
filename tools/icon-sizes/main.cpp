// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon at the sizes a desktop's icon theme looks for:
//   icon-sizes SOURCE.png OUTPUT_DIR NAME SIZE...
// gives OUTPUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each size. The artwork is pixel art:
// whole multiples of its size keep hard pixel edges, other sizes are smoothed.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: icon-sizes SOURCE.png OUTPUT_DIR NAME SIZE...\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull() || source.width() != source.height()) {
        std::fprintf(stderr, "icon-sizes: %s is not a square image\n", argv[1]);
        return 1;
    }
    const QImage artwork = source.convertToFormat(QImage::Format_ARGB32);
    const QString outputDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "icon-sizes: bad size %s\n", argv[i]);
            return 2;
        }
        const Qt::TransformationMode mode =
            size % artwork.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
        const QImage scaled = artwork.scaled(size, size, Qt::IgnoreAspectRatio, mode);
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outputDir).arg(size);
        if (!QDir().mkpath(dir) || !scaled.save(dir + u'/' + name + QLatin1String(".png"), "PNG")) {
            std::fprintf(stderr, "icon-sizes: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
