// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/artwork.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lorvane::app {

namespace {

// Shared palette of the drawings below; each drawing sets its own pen and brush from these and
// leaves them changed, so a drawing called after another must first set what it needs.
const QColor kInk(40, 48, 64);
const QColor kPaper(250, 250, 245);
const QColor kBody(120, 132, 150);
const QColor kAccent(30, 120, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 40);

// A fully transparent square, so whatever a drawing leaves unpainted shows what lies behind the
// button or icon.
QImage Blank(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A small printer: body, paper coming out of the top, output slot. Drawn in a 30-unit box.
void DrawPrinter(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  // The paper comes first: the body, drawn next from y 12, covers its lower two units, so the
  // paper seems to come out of the printer.
  p.drawRect(QRectF(8, 3, 14, 11));  // paper
  p.setBrush(kBody);
  p.drawRoundedRect(QRectF(3, 12, 24, 11), 2, 2);  // body
  p.setBrush(kInk);
  p.drawRect(QRectF(7, 19, 16, 2));  // slot
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(23, 15.5), 1.2, 1.2);  // power light
}

// The logo on a page: a circle and a triangle.
void DrawLogoMark(QPainter& p, QPointF centre, double r) {
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  // The circle sits 0.4 r left of the centre with radius 0.6 r, and the triangle lies to its
  // right; with r 4 at (15.5, 18) the circle is centred at (13.9, 18) and the triangle spans x
  // 16.3 to 19.5.
  p.drawEllipse(centre + QPointF(-r * 0.4, 0), r * 0.6, r * 0.6);
  QPainterPath tri;
  tri.moveTo(centre + QPointF(r * 0.2, r * 0.6));
  tri.lineTo(centre + QPointF(r, r * 0.6));
  tri.lineTo(centre + QPointF(r * 0.6, -r * 0.6));
  tri.closeSubpath();
  p.setBrush(kRed);
  p.drawPath(tri);
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  // d is the unit direction; the max with 1 keeps the division finite when from equals to, which
  // leaves d zero and the head a single point.
  const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
  const QPointF n(-d.y(), d.x());
  QPainterPath head;
  // The tip lies 3 units beyond `to` and the base 3 units behind it, 4 to each side along n: the
  // Download arrow from (15, 2) to (15, 12) gets its tip at (15, 15) and its base corners at (11,
  // 9) and (19, 9).
  head.moveTo(to + d * 3);
  head.lineTo(to - d * 3 + n * 4);
  head.lineTo(to - d * 3 - n * 4);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(head);
}

// One half of a plug: a body with two pins pointing at `facingRight`.
void DrawPlugHalf(QPainter& p, double x, bool facingRight, const QColor& colour) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(x, 10, 8, 10), 2, 2);
  p.setBrush(kInk);
  // The pins stick out 4 units from the facing side, and the cable runs from the other side to the
  // edge of the box, x 1 or 29.
  const double pinX = facingRight ? x + 8 : x - 4;
  p.drawRect(QRectF(pinX, 12, 4, 1.6));
  p.drawRect(QRectF(pinX, 16.4, 4, 1.6));
  p.setPen(QPen(kInk, 2));
  const double cableX = facingRight ? x : x + 8;
  p.drawLine(QPointF(cableX, 15), QPointF(facingRight ? 1 : 29, 15));
}

void DrawLoadImage(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(QColor(235, 190, 80));
  QPainterPath folder;
  folder.moveTo(3, 8);
  folder.lineTo(11, 8);
  folder.lineTo(13, 10);
  folder.lineTo(27, 10);
  folder.lineTo(27, 25);
  folder.lineTo(3, 25);
  folder.closeSubpath();
  p.drawPath(folder);
  p.setBrush(kPaper);
  p.drawRect(QRectF(8, 13, 15, 10));
  DrawLogoMark(p, QPointF(15.5, 18), 4);
}

void DrawSerialSetting(QPainter& p) {
  // A gear: a ring with eight teeth around a hole.
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kBody);
  const QPointF c(15, 15);
  for (int i = 0; i < 8; ++i) {
    p.save();
    p.translate(c);
    // Each tooth is the same rectangle, 6 to 12 units above the centre, turned by a further 45
    // degrees; save and restore undo the translate and rotate, so the turns do not add up.
    p.rotate(i * 45.0);
    p.drawRect(QRectF(-2.2, -12, 4.4, 6));
    p.restore();
  }
  // Drawn after the teeth so that the ring covers their inner ends.
  p.drawEllipse(c, 8, 8);
  p.setBrush(kPaper);
  p.drawEllipse(c, 3, 3);
}

void DrawDownload(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kBody);
  p.drawRoundedRect(QRectF(3, 18, 24, 9), 2, 2);
  p.setBrush(kInk);
  p.drawRect(QRectF(7, 23, 16, 1.6));
  DrawArrow(p, QPointF(15, 2), QPointF(15, 12), kAccent);
}

void DrawLogoTestPrint(QPainter& p) {
  DrawPrinter(p);
  DrawLogoMark(p, QPointF(15, 8.5), 4);
}

void DrawSetPrinterMode(QPainter& p) {
  DrawPrinter(p);
  p.setPen(QPen(kInk, 1));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(10, 6 + i * 2.5), QPointF(20, 6 + i * 2.5));
}

void DrawSendDataBlock(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  for (int i = 0; i < 3; ++i) {
    p.setBrush(i == 2 ? kAccent : kBody);
    p.drawRect(QRectF(3, 5 + i * 7, 10, 6));
  }
  DrawArrow(p, QPointF(15, 15), QPointF(24, 15), kGreen);
}

void DrawPageWithLines(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawRect(QRectF(7, 3, 16, 24));
  p.setPen(QPen(kBody, 1.5));
  for (int i = 0; i < 5; ++i) p.drawLine(QPointF(10, 8 + i * 4), QPointF(20, 8 + i * 4));
}

void DrawSignal(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(Qt::NoBrush);
  for (int r = 4; r <= 12; r += 4) {
    // Angles are in sixteenths of a degree: each arc runs from 45 to 135 degrees, the upper
    // quarter, at radii 4, 8 and 12 about (15, 20).
    p.drawArc(QRectF(15 - r, 20 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
  }
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(15, 21), 2.5, 2.5);
}

}  // namespace

QImage DrawToolbarImage(CommandId command) {
  QImage image = Blank(kToolbarImageSize);
  QPainter p(&image);
  // The drawings use 30-unit coordinates and nothing here scales them, so they fill the image only
  // while kToolbarImageSize is 30.
  p.setRenderHint(QPainter::Antialiasing);
  switch (command) {
    case CommandId::LoadImage:
      DrawLoadImage(p);
      break;
    case CommandId::Connect:
      // Halves at 5 and 17 put both pairs of pins within x 13 to 17, so the plug looks joined;
      // Disconnect's halves at 2 and 20 leave a gap between x 14 and 16.
      DrawPlugHalf(p, 5, true, kGreen);
      DrawPlugHalf(p, 17, false, kGreen);
      break;
    case CommandId::Disconnect:
      DrawPlugHalf(p, 2, true, kRed);
      DrawPlugHalf(p, 20, false, kRed);
      break;
    case CommandId::SerialSetting:
      DrawSerialSetting(p);
      break;
    case CommandId::Download:
      DrawDownload(p);
      break;
    case CommandId::LogoTestPrint:
      DrawLogoTestPrint(p);
      break;
    case CommandId::SetPrinterMode:
      DrawSetPrinterMode(p);
      break;
    case CommandId::SendDataBlock:
      DrawSendDataBlock(p);
      break;
    case CommandId::Unnamed32789:
      DrawPageWithLines(p);
      break;
    case CommandId::Unnamed32793:
      DrawSignal(p);
      break;
    default:
      break;
  }
  return image;
}

QImage DrawAppIcon(int size) {
  QImage image = Blank(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Scaling by size / 30 lets the same 30-unit drawings fill any icon size; at 64 pixels each unit
  // is about 2.13 pixels.
  p.scale(size / 30.0, size / 30.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(225, 235, 248));
  p.drawRoundedRect(QRectF(0.5, 0.5, 29, 29), 5, 5);
  DrawLogoTestPrint(p);
  return image;
}

}  // namespace lorvane::app
