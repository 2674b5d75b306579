// Renders the program icon (drawn in AppIcons.cpp) to PNG files for the
// desktop's icon theme: icon-export FOLDER SIZE... writes FOLDER/SIZE/tessaline.png.
// icon-export --glyph FOLDER SIZE... writes the toolbar's Open Database glyph
// instead, to FOLDER/SIZE/open-database.png (for the Windows build's
// resources, scripts/make-windows-icon).
#include "ui/qt/AppIcons.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const bool glyph = argc > 1 && std::string(argv[1]) == "--glyph";
    const int first = glyph ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s [--glyph] FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[first]);
    const QString name = glyph ? "open-database.png" : "tessaline.png";
    for (int i = first + 1; i < argc; ++i) {
        const int size = std::stoi(argv[i]);
        const QString sub = folder + "/" + QString::number(size);
        const QImage image = glyph ? RenderOpenDatabaseGlyph(size) : RenderProgramIcon(size);
        if (!QDir().mkpath(sub) || !image.save(sub + "/" + name)) {
            std::fprintf(stderr, "cannot write %s/%s\n", sub.toLocal8Bit().constData(), name.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
