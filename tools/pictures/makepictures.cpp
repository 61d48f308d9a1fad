// Draws the program's pictures: the sign-in banner, the splash background and
// the program icon. Run it with the folder to write into (resources/) after
// changing a drawing; the PNG files it writes are kept in the repository.
//
//   makepictures <folder>
//
// Every shape is drawn in its own small coordinate box and placed with the
// painter's transform, so the pictures share one document, key, shield,
// database and gear. No picture holds text: the windows write theirs on top.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>

#include <vector>

namespace {

// One palette for all pictures.
namespace ink {
const QColor navy(0x0A, 0x2A, 0x66);
const QColor deep(0x0D, 0x3F, 0x96);
const QColor blue(0x1B, 0x66, 0xC9);
const QColor bright(0x3D, 0x8E, 0xE6);
const QColor pale(0xD9, 0xE9, 0xFA);
const QColor paper(0xFF, 0xFF, 0xFF);
const QColor paperShade(0xE4, 0xEE, 0xFA);
const QColor line(0xC3, 0xD4, 0xEA);
const QColor gold(0xFF, 0xCD, 0x3C);
const QColor goldDark(0xE8, 0x9B, 0x0C);
const QColor goldEdge(0xB8, 0x72, 0x08);
const QColor green(0x3C, 0xC2, 0x7A);
const QColor greenDark(0x17, 0x8A, 0x4C);
const QColor steel(0xF2, 0xF7, 0xFD);
const QColor steelDark(0xA9, 0xC3, 0xE4);
const QColor steelEdge(0x6E, 0x92, 0xC2);
}  // namespace ink

QColor withAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// --- soft shadows -----------------------------------------------------------

// Box blur of the alpha channel, three passes each way (close to a Gaussian).
void blurAlpha(QImage& img, int radius) {
  if (radius < 1) return;
  const int w = img.width(), h = img.height();
  std::vector<int> a(size_t(w) * h), tmp(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) a[size_t(y) * w + x] = qAlpha(row[x]);
  }
  const int span = 2 * radius + 1;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      int sum = 0;
      for (int x = -radius; x <= radius; ++x) sum += a[size_t(y) * w + qBound(0, x, w - 1)];
      for (int x = 0; x < w; ++x) {
        tmp[size_t(y) * w + x] = sum / span;
        sum += a[size_t(y) * w + qMin(x + radius + 1, w - 1)] - a[size_t(y) * w + qMax(x - radius, 0)];
      }
    }
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int y = -radius; y <= radius; ++y) sum += tmp[size_t(qBound(0, y, h - 1)) * w + x];
      for (int y = 0; y < h; ++y) {
        a[size_t(y) * w + x] = sum / span;
        sum += tmp[size_t(qMin(y + radius + 1, h - 1)) * w + x] - tmp[size_t(qMax(y - radius, 0)) * w + x];
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int al = a[size_t(y) * w + x];
      row[x] = qRgba(0, 0, 0, al);  // premultiplied black
    }
  }
}

// Draws a blurred copy of a shape (given in the painter's current
// coordinates) under whatever is painted next.
void shadow(QPainter& p, const QPainterPath& shape, QPointF offset, int radius, int alpha) {
  const QPainterPath dev = p.transform().map(shape);
  const QRect box = dev.boundingRect().toAlignedRect().adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius);
  QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.translate(-box.topLeft());
    lp.fillPath(dev, Qt::black);
  }
  blurAlpha(layer, radius);
  p.save();
  p.resetTransform();
  p.setOpacity(alpha / 255.0);
  p.drawImage(box.topLeft() + p.transform().map(offset), layer);
  p.restore();
}

// --- the motifs -------------------------------------------------------------
// Each draws into a box whose size is given in its comment; place it with
// translate/scale/rotate beforehand.

// Document, 100 x 128, with a folded top-right corner.
QPainterPath documentOutline() {
  const qreal w = 100, h = 128, r = 8, fold = 28;
  QPainterPath p;
  p.moveTo(r, 0);
  p.lineTo(w - fold, 0);
  p.lineTo(w, fold);
  p.lineTo(w, h - r);
  p.quadTo(w, h, w - r, h);
  p.lineTo(r, h);
  p.quadTo(0, h, 0, h - r);
  p.lineTo(0, r);
  p.quadTo(0, 0, r, 0);
  p.closeSubpath();
  return p;
}

void drawDocument(QPainter& p, bool detailed = true) {
  const qreal w = 100, h = 128, fold = 28;
  const QPainterPath outline = documentOutline();
  shadow(p, outline, QPointF(2, 5), 6, 90);
  QLinearGradient g(0, 0, w * 0.4, h);
  g.setColorAt(0, ink::paper);
  g.setColorAt(1, ink::paperShade);
  p.fillPath(outline, g);
  p.strokePath(outline, QPen(withAlpha(ink::steelEdge, 110), 1.2));

  // Folded corner, with a small shade where it lies on the page.
  QPainterPath flap;
  flap.moveTo(w - fold, 0);
  flap.lineTo(w - fold, fold - 6);
  flap.quadTo(w - fold, fold, w - fold + 6, fold);
  flap.lineTo(w, fold);
  flap.closeSubpath();
  QPainterPath flapShade;
  flapShade.moveTo(w - fold, fold);
  flapShade.lineTo(w, fold);
  flapShade.lineTo(w, fold + 8);
  flapShade.closeSubpath();
  p.fillPath(flapShade, withAlpha(ink::deep, 28));
  QLinearGradient fg(w - fold, fold, w - fold / 2, fold / 2);
  fg.setColorAt(0, ink::pale);
  fg.setColorAt(1, QColor(0xB5, 0xCE, 0xEE));
  p.fillPath(flap, fg);

  // Heading bar and lines of writing (plain bars: no letters).
  p.setPen(Qt::NoPen);
  p.setBrush(ink::blue);
  p.drawRoundedRect(QRectF(14, 16, 46, 11), 5.5, 5.5);
  p.setBrush(ink::line);
  const qreal widths[] = {72, 62, 72, 50, 66};
  const int lines = detailed ? 5 : 3;
  for (int i = 0; i < lines; ++i)
    p.drawRoundedRect(QRectF(14, 40 + i * (detailed ? 14 : 18), widths[i], detailed ? 6 : 8), 3, 3);
}

// Key, 100 x 40, bow on the left, centred on y = 0.
QPainterPath keyOutline() {
  QPainterPath bow;
  bow.addEllipse(QPointF(19, 0), 19, 19);
  QPainterPath shaft;
  shaft.addRoundedRect(QRectF(30, -5.5, 68, 11), 3, 3);
  QPainterPath bits;
  bits.addRoundedRect(QRectF(68, 0, 9, 17), 2, 2);
  bits.addRoundedRect(QRectF(83, 0, 9, 21), 2, 2);
  QPainterPath hole;
  hole.addEllipse(QPointF(15, 0), 7, 7);
  return bow.united(shaft).united(bits).subtracted(hole);
}

void drawKey(QPainter& p) {
  const QPainterPath key = keyOutline();
  shadow(p, key, QPointF(1.5, 3.5), 4, 110);
  QLinearGradient g(0, -19, 0, 21);
  g.setColorAt(0, ink::gold);
  g.setColorAt(1, ink::goldDark);
  p.setPen(QPen(ink::goldEdge, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(key);
  // A highlight along the top of the shaft and round the bow.
  p.setPen(QPen(withAlpha(Qt::white, 150), 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(36, -2.5), QPointF(92, -2.5));
  p.drawArc(QRectF(4, -15, 30, 30), 40 * 16, 110 * 16);
}

// Shield, 80 x 96, with a tick.
QPainterPath shieldOutline(qreal inset = 0) {
  const qreal l = inset, r = 80 - inset, t = inset, mid = 40;
  QPainterPath s;
  s.moveTo(mid, t);
  s.cubicTo(mid + 14, t + 8, r - 10, t + 10, r, t + 10);
  s.lineTo(r, 44);
  s.cubicTo(r, 68 - inset * 0.3, mid + 22, 86 - inset, mid, 96 - inset * 1.6);
  s.cubicTo(mid - 22, 86 - inset, l, 68 - inset * 0.3, l, 44);
  s.lineTo(l, t + 10);
  s.cubicTo(l + 10, t + 10, mid - 14, t + 8, mid, t);
  s.closeSubpath();
  return s;
}

void drawShield(QPainter& p) {
  const QPainterPath outer = shieldOutline();
  shadow(p, outer, QPointF(2, 4), 5, 110);
  QLinearGradient g(0, 0, 0, 96);
  g.setColorAt(0, ink::green);
  g.setColorAt(1, ink::greenDark);
  p.fillPath(outer, g);
  // Right half a little darker: reads as a bevel.
  QPainterPath right;
  right.addRect(QRectF(40, -1, 41, 98));
  p.fillPath(outer.intersected(right), withAlpha(ink::navy, 26));
  p.setPen(QPen(withAlpha(Qt::white, 120), 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shieldOutline(7));
  p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(23, 47);
  tick.lineTo(35, 59);
  tick.lineTo(58, 35);
  p.drawPath(tick);
}

// Database, 100 x 124: three stacked disks seen from a little above.
const QRectF databaseBox(0, 0, 100, 124);

void drawDatabase(QPainter& p) {
  const qreal w = 100, h = 124, ry = 13;
  const qreal top = ry, bottom = h - ry;
  QPainterPath body;
  body.moveTo(0, top);
  body.lineTo(0, bottom);
  body.arcTo(QRectF(0, bottom - ry, w, 2 * ry), 180, 180);
  body.lineTo(w, top);
  body.arcTo(QRectF(0, top - ry, w, 2 * ry), 0, 180);
  body.closeSubpath();
  shadow(p, body, QPointF(2, 5), 6, 100);

  QLinearGradient side(0, 0, w, 0);
  side.setColorAt(0, ink::steelDark);
  side.setColorAt(0.22, ink::steel);
  side.setColorAt(0.55, ink::pale);
  side.setColorAt(1, ink::steelDark);
  p.fillPath(body, side);

  // Seams between the disks: a dark line with a light one just below.
  const qreal step = (bottom - top) / 3;
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i < 3; ++i) {
    const qreal y = top + i * step;
    p.setPen(QPen(ink::steelEdge, 2.2));
    p.drawArc(QRectF(0, y - ry, w, 2 * ry), 180 * 16, 180 * 16);
    p.setPen(QPen(withAlpha(Qt::white, 200), 1.6));
    p.drawArc(QRectF(1, y - ry + 3.5, w - 2, 2 * ry), 190 * 16, 160 * 16);
  }
  // Lamps on the front of each disk.
  for (int i = 0; i < 3; ++i) {
    const qreal y = top + i * step + step * 0.62 + ry * 0.55;
    p.setPen(Qt::NoPen);
    p.setBrush(i == 0 ? ink::green : ink::bright);
    p.drawEllipse(QPointF(w * 0.78, y), 3.6, 3.6);
  }
  // Lid.
  QRadialGradient lid(QPointF(w * 0.4, top - ry * 0.4), w * 0.6);
  lid.setColorAt(0, Qt::white);
  lid.setColorAt(1, ink::pale);
  p.setBrush(lid);
  p.setPen(QPen(ink::steelEdge, 1.4));
  p.drawEllipse(QRectF(0, 0, w, 2 * ry));
  p.setPen(QPen(ink::steelEdge, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);
}

// Gear centred on (0, 0) with the given outer radius.
QPainterPath gearOutline(qreal radius, int teeth) {
  const qreal inner = radius * 0.78, hole = radius * 0.34;
  QPainterPath g;
  const qreal pitch = 2 * M_PI / teeth;
  for (int i = 0; i < teeth; ++i) {
    const qreal a = i * pitch;
    const qreal pts[4][2] = {
        {a - pitch * 0.30, inner}, {a - pitch * 0.17, radius}, {a + pitch * 0.17, radius}, {a + pitch * 0.30, inner}};
    for (int k = 0; k < 4; ++k) {
      const QPointF pt(pts[k][1] * qCos(pts[k][0]), pts[k][1] * qSin(pts[k][0]));
      if (i == 0 && k == 0)
        g.moveTo(pt);
      else
        g.lineTo(pt);
    }
    const qreal b = a + pitch * 0.30, c = a + pitch * 0.70;
    QRectF circle(-inner, -inner, 2 * inner, 2 * inner);
    g.arcTo(circle, -qRadiansToDegrees(b), -qRadiansToDegrees(c - b));
  }
  g.closeSubpath();
  QPainterPath h;
  h.addEllipse(QPointF(0, 0), hole, hole);
  return g.subtracted(h);
}

void drawGear(QPainter& p, qreal radius, int teeth, qreal turn, const QColor& face, const QColor& edge) {
  p.save();
  p.rotate(turn);
  const QPainterPath gear = gearOutline(radius, teeth);
  shadow(p, gear, QPointF(1.5, 3), 4, 100);
  QLinearGradient g(-radius, -radius, radius, radius);
  g.setColorAt(0, face.lighter(112));
  g.setColorAt(1, face.darker(112));
  p.setPen(QPen(edge, radius * 0.05));
  p.setBrush(g);
  p.drawPath(gear);
  p.setPen(QPen(withAlpha(Qt::white, 110), radius * 0.06));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), radius * 0.55, radius * 0.55);
  p.restore();
}

// Document with a key across its foot and a shield on its lower right
// corner. The three parts are placed in the document's box; bounds() gives
// the box of the whole group.
struct SecuredDocument {
  static QTransform key() { return QTransform().translate(-14, 112).rotate(-32).scale(0.86, 0.86); }
  static QTransform shield() { return QTransform().translate(74, 76).scale(0.86, 0.86); }
  static QRectF bounds() {
    return documentOutline().boundingRect() | key().map(keyOutline()).boundingRect() |
           shield().map(shieldOutline()).boundingRect();
  }
  static void draw(QPainter& p, bool detailed = true) {
    drawDocument(p, detailed);
    p.save();
    p.setTransform(key(), true);
    drawKey(p);
    p.restore();
    p.save();
    p.setTransform(shield(), true);
    drawShield(p);
    p.restore();
  }
};

// Sets the painter up so that what is drawn in the given box lands centred
// on the given point, scaled.
void place(QPainter& p, const QRectF& box, const QPointF& centre, qreal scale) {
  p.translate(centre);
  p.scale(scale, scale);
  p.translate(-box.center());
}

// Water: everything below a wavy line down to the given height.
QPainterPath wave(qreal width, qreal height, qreal base, qreal amp, qreal length, qreal phase) {
  QPainterPath w;
  w.moveTo(0, height);
  for (qreal x = 0; x <= width + 4; x += 4) w.lineTo(x, base + amp * qSin(2 * M_PI * x / length + phase));
  w.lineTo(width, height);
  w.closeSubpath();
  return w;
}

QPainterPath waveLine(qreal width, qreal base, qreal amp, qreal length, qreal phase) {
  QPainterPath w;
  for (qreal x = 0; x <= width + 4; x += 4) {
    const QPointF pt(x, base + amp * qSin(2 * M_PI * x / length + phase));
    if (x == 0)
      w.moveTo(pt);
    else
      w.lineTo(pt);
  }
  return w;
}

void begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// --- the pictures -----------------------------------------------------------

QImage banner() {
  const int W = 724, H = 226;
  QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  begin(p);
  QLinearGradient bg(0, 0, W, H);
  bg.setColorAt(0, ink::navy);
  bg.setColorAt(0.45, ink::deep);
  bg.setColorAt(1, ink::bright);
  p.fillRect(img.rect(), bg);
  // Soft light behind the motif.
  QRadialGradient glow(QPointF(W * 0.5, H * 0.45), H * 1.1);
  glow.setColorAt(0, withAlpha(Qt::white, 60));
  glow.setColorAt(1, withAlpha(Qt::white, 0));
  p.fillRect(img.rect(), glow);
  // Waves along the foot.
  p.fillPath(wave(W, H, H - 40, 9, 360, 0.6), withAlpha(Qt::white, 22));
  p.fillPath(wave(W, H, H - 26, 7, 250, 2.2), withAlpha(Qt::white, 26));
  p.setPen(QPen(withAlpha(Qt::white, 60), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(waveLine(W, H - 52, 10, 420, 1.4));
  // Faint rings on the left and right for depth.
  p.setPen(QPen(withAlpha(Qt::white, 28), 14));
  p.drawEllipse(QPointF(70, 40), 90, 90);
  p.drawEllipse(QPointF(W - 40, 190), 110, 110);

  p.save();
  place(p, SecuredDocument::bounds(), QPointF(290, 110), 1.1);
  SecuredDocument::draw(p);
  p.restore();
  p.save();
  place(p, databaseBox, QPointF(478, 108), 1.08);
  drawDatabase(p);
  p.restore();
  return img;
}

// The installer's banner: the register's colours and motif, wide and low,
// with room on the left; drawn at twice the size the window shows it.
QImage installerBanner() {
  const int W = 1268, H = 150;
  QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  begin(p);
  QLinearGradient bg(0, 0, W, H);
  bg.setColorAt(0, ink::navy);
  bg.setColorAt(0.5, ink::deep);
  bg.setColorAt(1, ink::bright);
  p.fillRect(img.rect(), bg);
  QRadialGradient glow(QPointF(W * 0.78, H * 0.5), H * 2.2);
  glow.setColorAt(0, withAlpha(Qt::white, 55));
  glow.setColorAt(1, withAlpha(Qt::white, 0));
  p.fillRect(img.rect(), glow);
  p.fillPath(wave(W, H, H - 30, 7, 420, 0.9), withAlpha(Qt::white, 22));
  p.fillPath(wave(W, H, H - 18, 5, 300, 2.6), withAlpha(Qt::white, 26));
  p.setPen(QPen(withAlpha(Qt::white, 55), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(waveLine(W, H - 42, 8, 520, 1.2));
  p.setPen(QPen(withAlpha(Qt::white, 26), 12));
  p.drawEllipse(QPointF(90, 30), 80, 80);
  p.drawEllipse(QPointF(W * 0.45, 150), 90, 90);

  p.save();
  place(p, SecuredDocument::bounds(), QPointF(W - 330, 75), 0.62);
  SecuredDocument::draw(p);
  p.restore();
  p.save();
  place(p, databaseBox, QPointF(W - 170, 74), 0.62);
  drawDatabase(p);
  p.restore();
  return img;
}

QImage splash() {
  const int W = 900, H = 600;
  QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  begin(p);
  // Light sky at the top, where the name and version are written in navy.
  QLinearGradient sky(0, 0, 0, 360);
  sky.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  sky.setColorAt(1, QColor(0xC9, 0xE0, 0xF8));
  p.fillRect(img.rect(), sky);
  QRadialGradient sun(QPointF(W * 0.8, 40), 420);
  sun.setColorAt(0, withAlpha(Qt::white, 200));
  sun.setColorAt(1, withAlpha(Qt::white, 0));
  p.fillRect(img.rect(), sun);

  // Sea below: layered waves darkening towards the foot, where the author
  // line is written in sky blue.
  const QPainterPath back = wave(W, H, 330, 16, 520, 0.4);
  QLinearGradient bsea(0, 300, 0, H);
  bsea.setColorAt(0, withAlpha(ink::bright, 150));
  bsea.setColorAt(1, withAlpha(ink::blue, 150));
  p.fillPath(back, bsea);
  const QPainterPath mid = wave(W, H, 360, 14, 430, 2.0);
  QLinearGradient msea(0, 340, 0, H);
  msea.setColorAt(0, ink::blue);
  msea.setColorAt(1, ink::deep);
  p.fillPath(mid, msea);
  const QPainterPath front = wave(W, H, 420, 12, 610, 3.6);
  QLinearGradient fsea(0, 400, 0, H);
  fsea.setColorAt(0, ink::deep);
  fsea.setColorAt(1, ink::navy);
  p.fillPath(front, fsea);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlpha(Qt::white, 90), 2));
  p.drawPath(waveLine(W, 360, 14, 430, 2.0));
  p.setPen(QPen(withAlpha(Qt::white, 50), 1.5));
  p.drawPath(waveLine(W, 420, 12, 610, 3.6));
  // Currents in the deep water, faint enough to write over.
  p.setPen(QPen(withAlpha(ink::bright, 60), 1.5));
  for (int i = 0; i < 3; ++i) p.drawPath(waveLine(W, 470 + i * 34, 8 + 2 * i, 380 + 90 * i, 1.1 * i));
  // Rings in the sky behind the version line, barely there.
  p.setPen(QPen(withAlpha(ink::bright, 16), 18));
  p.drawEllipse(QPointF(W - 60, 70), 150, 150);
  p.drawEllipse(QPointF(W - 60, 70), 230, 230);

  // Document with key and shield on the left.
  p.save();
  place(p, SecuredDocument::bounds(), QPointF(230, 350), 1.8);
  SecuredDocument::draw(p);
  p.restore();

  // Database with its gears on the right, between the version and the author.
  p.save();
  p.translate(712, 310);
  drawGear(p, 44, 12, 8, ink::gold, ink::goldEdge);
  p.restore();
  p.save();
  p.translate(752, 360);
  drawGear(p, 28, 9, 20, QColor(0x9F, 0xC5, 0xF0), ink::steelEdge);
  p.restore();
  p.save();
  place(p, databaseBox, QPointF(630, 380), 1.3);
  drawDatabase(p);
  p.restore();
  return img;
}

QImage icon() {
  const int S = 256;
  QImage img(S, S, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  begin(p);
  const QRectF box = SecuredDocument::bounds();
  place(p, box, QPointF(S / 2.0, S / 2.0 - 3), (S - 24) / qMax(box.width(), box.height()));
  SecuredDocument::draw(p, false);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs no screen: run the same with or without a desktop.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream err(stderr);
  if (argc != 2) {
    err << "usage: makepictures <folder>\n";
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists() && !QDir().mkpath(out.path())) {
    err << "cannot make folder " << out.path() << "\n";
    return 1;
  }
  const struct {
    const char* name;
    QImage image;
  } pictures[] = {{"banner.png", banner()},
                  {"splash.png", splash()},
                  {"quorix.png", icon()},
                  {"installer-banner.png", installerBanner()}};
  for (const auto& pic : pictures) {
    const QString path = out.filePath(QString::fromLatin1(pic.name));
    if (!pic.image.save(path, "PNG")) {
      err << "cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
