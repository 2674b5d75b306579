/*
 * Draws the program icon and the "Open Database..." glyph with QPainter onto transparent images
 * instead of loading them from files. RenderProgramIcon scales the painter so that a 64-unit grid
 * fills the image. It then paints the tile, sheet, note and arrow in that order, each layer over
 * the ones before it. ProgramIcon and OpenDatabaseGlyph collect several rendered sizes into one
 * QIcon. The glyph is laid out in kGlyphSize units on half-unit coordinates, so its one-unit lines
 * fall on pixel centres at the design size.
 */
#include "ui/qt/AppIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <initializer_list>

namespace {

// The program icon is drawn on a grid of this many units a side and scaled.
constexpr qreal kIconUnits = 64;

QImage Transparent(int size)
{
    // Premultiplied ARGB is the format QPainter draws into most directly; the fill is needed
    // because a new QImage's pixels are not initialised.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A closed outline through `corners`, in order.
QPainterPath Outline(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    // closeSubpath adds the edge from the last corner back to the first, so the pen strokes every
    // side.
    path.addPolygon(QPolygonF(QList<QPointF>(corners)));
    path.closeSubpath();
    return path;
}

void DrawTile(QPainter& p)
{
    // The gradient runs down the tile's height, from y 4 to 60, light blue at the top and dark at
    // the bottom.
    QLinearGradient blue(0, 4, 0, 60);
    blue.setColorAt(0, QColor(70, 130, 210));
    blue.setColorAt(1, QColor(30, 80, 160));
    p.setPen(QPen(QColor(20, 55, 115), 1.5));
    p.setBrush(blue);
    // A 56-unit square at (4, 4) leaves a 4-unit margin on every side of the 64-unit grid.
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
}

void DrawSheet(QPainter& p)
{
    // A page with its top right corner folded over.
    p.setPen(QPen(QColor(40, 60, 90), 1.2));
    p.setBrush(QColor(250, 250, 245));
    // The corner from (38, 10) to (48, 20) is cut off the page; the triangle drawn next fills that
    // notch as the folded flap.
    p.drawPath(Outline({{14, 10}, {38, 10}, {48, 20}, {48, 54}, {14, 54}}));
    p.setBrush(QColor(205, 215, 230));
    p.drawPath(Outline({{38, 10}, {38, 20}, {48, 20}}));

    // Lines of lyrics, the middle gap a slide break.
    p.setPen(QPen(QColor(150, 165, 190), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Lines above y 35 end at x 32 and the others at 36, so y 26 and 30 are short, 40 to 48
    // longer, and the empty band between 30 and 40 is the break.
    for (qreal y : {26.0, 30.0, 40.0, 44.0, 48.0}) p.drawLine(QPointF(18, y), QPointF(y < 35 ? 32 : 36, y));
}

void DrawNote(QPainter& p)
{
    const QColor ink(25, 45, 95);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.save();
    // save and restore keep the translation and the -20° rotation to the note head alone; the stem
    // and flag are drawn in the unrotated grid.
    p.translate(37.5, 43);
    p.rotate(-20);
    p.drawEllipse(QRectF(-4, -3, 8, 6));
    p.restore();
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(41, 42), QPointF(41, 24));
    QPainterPath flag;
    flag.moveTo(41, 24);
    flag.cubicTo(43, 29, 47, 29, 45, 35);
    // Without a brush the open flag curve is only stroked; a fill would close it into a lobe.
    p.setBrush(Qt::NoBrush);
    p.drawPath(flag);
}

void DrawArrow(QPainter& p)
{
    p.setPen(QPen(QColor(150, 70, 0), 1.2));
    p.setBrush(QColor(245, 150, 30));
    // The arrow points right with its tip at (59, 54); its head reaches y 63.5, just inside the
    // grid, over the tile's lower right corner.
    p.drawPath(Outline({{36, 50}, {48, 50}, {48, 44}, {59, 54}, {48, 63.5}, {48, 58}, {36, 58}}));
}

}  // namespace

QImage RenderProgramIcon(int size)
{
    QImage image = Transparent(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, size 32 gives a scale of 0.5, so the tile's 4-unit margin becomes 2 pixels.
    p.scale(size / kIconUnits, size / kIconUnits);
    DrawTile(p);
    DrawSheet(p);
    DrawNote(p);
    DrawArrow(p);
    return image;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // QIcon picks the stored pixmap closest to the size it is asked for.
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(RenderProgramIcon(size)));
    return icon;
}

QImage RenderOpenDatabaseGlyph(int size)
{
    // A drum of three discs, drawn pixel-aligned for crispness at 16 x 16.
    QImage image = Transparent(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The qreal cast keeps integer division from truncating the scale: 24 pixels gives 24 / 16 =
    // 1.5 for a kGlyphSize of 16.
    p.scale(qreal(size) / kGlyphSize, qreal(size) / kGlyphSize);
    const QColor outline(40, 70, 120);
    QLinearGradient body(2, 0, 14, 0);
    body.setColorAt(0, QColor(120, 170, 230));
    body.setColorAt(0.5, QColor(200, 225, 250));
    body.setColorAt(1, QColor(90, 140, 210));
    p.setPen(QPen(outline, 1));
    p.setBrush(body);
    QPainterPath drum;
    drum.moveTo(2.5, 3.5);
    drum.lineTo(2.5, 12.5);
    // Starting at 180° and sweeping 180° counter-clockwise traces the ellipse's lower half, the
    // drum's rounded bottom, ending at (13.5, 12.5).
    drum.arcTo(QRectF(2.5, 10.5, 11, 4), 180, 180);
    drum.lineTo(13.5, 3.5);
    drum.closeSubpath();
    p.drawPath(drum);
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, so these are the same lower halves, marking the seams
    // between the discs at y 5.5 and 8.5.
    for (qreal y : {5.5, 8.5}) p.drawArc(QRectF(2.5, y, 11, 4), 180 * 16, 180 * 16);
    p.setBrush(QColor(225, 240, 255));
    // The lid is drawn last so that it lies over the top edge of the body.
    p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
    return image;
}

QIcon OpenDatabaseGlyph()
{
    QIcon icon;
    // For a kGlyphSize of 16 these are 16, 24 and 32 pixels; the integer *3/2 rounds down for odd
    // sizes.
    for (int size : {kGlyphSize, kGlyphSize * 3 / 2, kGlyphSize * 2})
        icon.addPixmap(QPixmap::fromImage(RenderOpenDatabaseGlyph(size)));
    return icon;
}
