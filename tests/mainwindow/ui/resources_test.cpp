// The icons, cursors and pictures built into the program: each one is there,
// is a valid SVG of its size and draws something.
#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <set>

namespace {

// Every toolbar button that shows an icon (the separators of tbr_NC, 4, 6
// and 8, have none).
struct Toolbar {
  const char* Name;
  std::vector<int> Buttons;
};
const Toolbar kToolbars[] = {
    {"tbr_File", {1, 2, 3}},
    {"tbr_Lines", {1, 2, 3, 4, 5, 6, 7}},
    {"tbr_Circle", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"tbr_points", {1, 2, 3, 4, 5, 6}},
    {"tbr_delete", {1, 2, 3, 4, 5}},
    {"tbr_zoom", {1, 2, 3, 4, 5}},
    {"tbr_NC", {1, 2, 3, 5, 7, 9, 10, 11}},
    {"tbr_analys", {1, 2, 3, 4}},
};

QImage Render(const QString& path, QSize size) {
  QSvgRenderer svg(path);
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  svg.render(&p);
  return img;
}

// Pixels drawn (not fully transparent), and how many colours they use.
struct Ink {
  int Pixels = 0;
  int Colours = 0;
};
Ink InkOf(const QImage& img) {
  Ink ink;
  std::set<QRgb> colours;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qAlpha(c) == 0) continue;
      ++ink.Pixels;
      colours.insert(c);
    }
  ink.Colours = int(colours.size());
  return ink;
}

void ExpectDrawn(const QString& path, QSize size) {
  SCOPED_TRACE(path.toStdString());
  ASSERT_TRUE(QFile::exists(path));
  QSvgRenderer svg(path);
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.defaultSize(), size);
  const Ink ink = InkOf(Render(path, size));
  const int area = size.width() * size.height();
  EXPECT_GT(ink.Pixels, area / 20);  // not blank
  EXPECT_GT(ink.Colours, 2);         // a drawing, not a flat block
}

TEST(Resources, EveryToolbarButtonHasAnIcon) {
  int count = 0;
  for (const Toolbar& t : kToolbars)
    for (int b : t.Buttons) {
      ExpectDrawn(QString(":/icons/%1/%2.svg").arg(t.Name).arg(b), QSize(24, 24));
      ++count;
    }
  EXPECT_EQ(count, 48);
}

TEST(Resources, TheIconsAreAllDifferent) {
  std::set<QByteArray> seen;
  for (const Toolbar& t : kToolbars)
    for (int b : t.Buttons) {
      QFile f(QString(":/icons/%1/%2.svg").arg(t.Name).arg(b));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_TRUE(seen.insert(f.readAll()).second) << t.Name << " " << b;
    }
}

TEST(Resources, CursorsAreCrosshairsWithTheHotSpotAtTheCentre) {
  for (int n = 101; n <= 104; ++n) {
    const QString path = QString(":/cursors/%1.svg").arg(n);
    ExpectDrawn(path, QSize(32, 32));
    const QImage img = Render(path, QSize(32, 32));
    // The centre pixel is the crosshair's black point, and the four arms
    // reach out from it; the corners beside the top arm stay clear.
    EXPECT_TRUE(qGray(img.pixel(16, 16)) < 64 && qAlpha(img.pixel(16, 16)) > 200) << n;
    EXPECT_GT(qAlpha(img.pixel(16, 6)), 200) << n;
    EXPECT_GT(qAlpha(img.pixel(6, 16)), 200) << n;
    EXPECT_EQ(qAlpha(img.pixel(6, 6)), 0) << n;
    // A cursor is loaded as a pixmap, through the SVG image plugin.
    EXPECT_FALSE(QPixmap(path).isNull()) << n;
  }
}

TEST(Resources, LogoWindowIconAndSplash) {
  ExpectDrawn(":/images/logo.svg", QSize(84, 84));
  ExpectDrawn(":/images/appicon.svg", QSize(64, 64));
  ExpectDrawn(":/images/splash.svg", QSize(321, 263));
  // The window icon and the toolbar icons go through the SVG icon engine.
  EXPECT_FALSE(QIcon(":/images/appicon.svg").pixmap(32, 32).isNull());
  EXPECT_FALSE(QIcon(":/icons/tbr_zoom/2.svg").pixmap(24, 24).isNull());
}

}  // namespace
