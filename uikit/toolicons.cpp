// SPDX-License-Identifier: GPL-3.0-or-later
// The nine tool button pictures are drawn with QPainter on a 20 x 20 grid,
// so that they need no image files and stay sharp at twice the size. The
// disabled look is the classic embossed one: the picture's dark parts in
// white shifted by one pixel, under the same parts in grey.
#include "uikit/toolicons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstring>

namespace {

const QColor Outline(32, 32, 32);
const QColor Navy(0, 0, 128);

void DrawExit(QPainter& P) {
    // Door frame, the door swung open towards the viewer, an arrow leaving.
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(230, 230, 230));
    P.drawRect(QRectF(2.5, 1.5, 9, 17));
    P.setBrush(QColor(150, 85, 30));
    QPolygonF Door;
    Door << QPointF(2.5, 1.5) << QPointF(8.5, 3.5) << QPointF(8.5, 20) << QPointF(2.5, 18.5);
    P.drawPolygon(Door);
    P.setBrush(QColor(250, 210, 60));
    P.drawEllipse(QPointF(7.2, 11), 0.9, 0.9);
    QPolygonF Arrow;
    Arrow << QPointF(10.5, 8.5) << QPointF(14.5, 8.5) << QPointF(14.5, 5.5) << QPointF(19, 10)
          << QPointF(14.5, 14.5) << QPointF(14.5, 11.5) << QPointF(10.5, 11.5);
    P.setBrush(QColor(0, 150, 0));
    P.drawPolygon(Arrow);
}

void DrawPage(QPainter& P, const QRectF& R) {
    const qreal Fold = 4;
    QPolygonF Page;
    Page << R.topLeft() << QPointF(R.right() - Fold, R.top()) << QPointF(R.right(), R.top() + Fold)
         << R.bottomRight() << R.bottomLeft();
    P.setPen(QPen(Outline, 1));
    P.setBrush(Qt::white);
    P.drawPolygon(Page);
    QPolygonF Corner;
    Corner << QPointF(R.right() - Fold, R.top()) << QPointF(R.right() - Fold, R.top() + Fold)
           << QPointF(R.right(), R.top() + Fold);
    P.setBrush(QColor(200, 200, 200));
    P.drawPolygon(Corner);
}

void DrawClearMemo(QPainter& P) {
    // A blank page and an eraser rubbing it out.
    DrawPage(P, QRectF(2.5, 1.5, 11, 15));
    P.save();
    P.translate(13, 14);
    P.rotate(-40);
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(240, 110, 130));
    P.drawRect(QRectF(-7, -3, 8, 6));
    P.setBrush(QColor(60, 90, 200));
    P.drawRect(QRectF(1, -3, 5, 6));
    P.restore();
}

void DrawSaveMemo(QPainter& P) {
    // A floppy disk: body with a cut corner, metal shutter, white label.
    QPolygonF Body;
    Body << QPointF(2.5, 2.5) << QPointF(15.5, 2.5) << QPointF(17.5, 4.5) << QPointF(17.5, 17.5)
         << QPointF(2.5, 17.5);
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(30, 60, 160));
    P.drawPolygon(Body);
    P.setBrush(QColor(200, 200, 210));
    P.drawRect(QRectF(5.5, 2.5, 8, 5));
    P.setBrush(QColor(30, 60, 160));
    P.setPen(Qt::NoPen);
    P.drawRect(QRectF(10.5, 3.5, 2, 3));
    P.setPen(QPen(Outline, 1));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(4.5, 10.5, 11, 7));
    P.setPen(QPen(QColor(160, 160, 160), 1));
    P.drawLine(QPointF(6, 13), QPointF(14, 13));
    P.drawLine(QPointF(6, 15), QPointF(14, 15));
}

void DrawCopyN(QPainter& P) {
    // A line of text, an arrow, and the letter N receiving it.
    DrawPage(P, QRectF(0.5, 1.5, 8, 11));
    P.setPen(QPen(QColor(90, 90, 90), 1));
    for (qreal Y : {5.0, 7.0, 9.0}) {
        P.drawLine(QPointF(2, Y), QPointF(6.5, Y));
    }
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(0, 150, 0));
    QPolygonF Arrow;
    Arrow << QPointF(4.5, 13) << QPointF(4.5, 15.5) << QPointF(8, 15.5) << QPointF(8, 18)
          << QPointF(11.5, 14.5) << QPointF(8, 11) << QPointF(8, 13);
    P.drawPolygon(Arrow);
    P.setBrush(QColor(255, 255, 200));
    P.drawRect(QRectF(11.5, 4.5, 8, 11));
    P.setPen(QPen(Navy, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    P.setBrush(Qt::NoBrush);
    QPainterPath Letter;
    Letter.moveTo(13.8, 13.5);
    Letter.lineTo(13.8, 6.5);
    Letter.lineTo(17.2, 13.5);
    Letter.lineTo(17.2, 6.5);
    P.drawPath(Letter);
}

void DrawDie(QPainter& P, const QRectF& R, std::initializer_list<QPointF> Pips) {
    P.setPen(QPen(Outline, 1));
    P.setBrush(Qt::white);
    P.drawRoundedRect(R, 2, 2);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(200, 0, 0));
    for (const QPointF& Pip : Pips) {
        P.drawEllipse(R.topLeft() + Pip, 1.1, 1.1);
    }
}

void DrawRand(QPainter& P) {
    // Two dice, one showing three, the other five.
    DrawDie(P, QRectF(1.5, 1.5, 10, 10), {{2.5, 2.5}, {5, 5}, {7.5, 7.5}});
    DrawDie(P, QRectF(8.5, 8.5, 10, 10), {{2.5, 2.5}, {7.5, 2.5}, {5, 5}, {2.5, 7.5}, {7.5, 7.5}});
}

void DrawRho(QPainter& P) {
    // The Greek letter rho: a bowl and its descender.
    P.setPen(QPen(Navy, 2.4, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QPointF(11, 8.5), 4.5, 5);
    P.drawLine(QPointF(6.5, 8.5), QPointF(6.5, 18.5));
}

void DrawQS(QPainter& P) {
    // A sieve: a grid whose marked cells are the values that pass.
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(255, 255, 220));
    P.drawRect(QRectF(1.5, 1.5, 17, 17));
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(200, 60, 0));
    const int Marked[][2] = {{0, 1}, {1, 3}, {2, 0}, {2, 2}, {3, 1}, {3, 3}};
    for (const auto& Cell : Marked) {
        P.drawRect(QRectF(1.5 + Cell[0] * 4.25, 1.5 + Cell[1] * 4.25, 4.25, 4.25));
    }
    P.setPen(QPen(Outline, 1));
    for (int I = 1; I < 4; ++I) {
        const qreal C = 1.5 + I * 4.25;
        P.drawLine(QPointF(C, 1.5), QPointF(C, 18.5));
        P.drawLine(QPointF(1.5, C), QPointF(18.5, C));
    }
}

void DrawUseKVT(QPainter& P) {
    // A closed book seen from the front: cover, spine, the pages' edge.
    P.setPen(QPen(Outline, 1));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(5.5, 3.5, 12, 15));
    P.setBrush(QColor(0, 110, 60));
    P.drawRect(QRectF(3.5, 1.5, 12, 15));
    P.setBrush(QColor(0, 70, 40));
    P.drawRect(QRectF(3.5, 1.5, 2.5, 15));
    P.setBrush(QColor(250, 220, 80));
    P.drawRect(QRectF(8, 5, 5.5, 3));
}

void DrawIndex(QPainter& P) {
    // A question mark in a blue disc.
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(40, 100, 210));
    P.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    QPainterPath Hook;
    Hook.moveTo(7, 7.5);
    Hook.cubicTo(7, 3.5, 13.5, 3.5, 13.5, 7.5);
    Hook.cubicTo(13.5, 10, 10, 10, 10, 12.5);
    P.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    P.drawPath(Hook);
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(10, 15.5), 1.3, 1.3);
}

struct TPicture {
    const char* Name;
    void (*Draw)(QPainter&);
};

const TPicture Pictures[] = {
    {"exit", DrawExit},   {"clearmemo", DrawClearMemo}, {"savememo", DrawSaveMemo},
    {"copyn", DrawCopyN}, {"rand", DrawRand},           {"rho", DrawRho},
    {"qs", DrawQS},       {"usekvt", DrawUseKVT},       {"index", DrawIndex},
};

QPixmap Render(void (*Draw)(QPainter&), int Size) {
    QPixmap Pixmap(Size, Size);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    P.setRenderHint(QPainter::Antialiasing);
    P.scale(Size / 20.0, Size / 20.0);
    Draw(P);
    return Pixmap;
}

// The dark parts of Picture (what would stand out on a grey button), as a
// shape filled with Colour; light and transparent pixels drop out, so that
// outlines and details survive as in a greyed glyph.
QImage DarkParts(const QPixmap& Picture, const QColor& Colour) {
    const QImage Source = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage Result(Source.size(), QImage::Format_ARGB32);
    Result.fill(Qt::transparent);
    for (int Y = 0; Y < Source.height(); ++Y) {
        for (int X = 0; X < Source.width(); ++X) {
            const QRgb Pixel = Source.pixel(X, Y);
            if (qAlpha(Pixel) >= 96 && qGray(Pixel) < 192) {
                Result.setPixel(X, Y, Colour.rgba());
            }
        }
    }
    return Result;
}

QPixmap Embossed(const QPixmap& Picture) {
    const int Shift = qMax(1, Picture.width() / 20);
    QPixmap Result(Picture.size());
    Result.fill(Qt::transparent);
    QPainter P(&Result);
    P.drawImage(Shift, Shift, DarkParts(Picture, Qt::white));
    P.drawImage(0, 0, DarkParts(Picture, QColor(128, 128, 128)));
    return Result;
}

}  // namespace

QIcon ToolIcon(const char* Name) {
    if (Name == nullptr) {
        return QIcon();
    }
    for (const TPicture& Picture : Pictures) {
        if (std::strcmp(Picture.Name, Name) != 0) {
            continue;
        }
        QIcon Icon;
        for (int Size : {16, 18, 20, 40}) {
            const QPixmap Normal = Render(Picture.Draw, Size);
            Icon.addPixmap(Normal, QIcon::Normal);
            Icon.addPixmap(Embossed(Normal), QIcon::Disabled);
        }
        return Icon;
    }
    return QIcon();
}
