/*
 * Tests two Qt helpers. BrowseForFolder is checked by rejecting its modal QFileDialog from a
 * timer, after noting which folder the dialog opened at. DrawLineAPI is checked by drawing a
 * cosmetic line at x 2.5 and seeing which pixel column it lands in.
 */
#include "app/ui/helpers_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <filesystem>

#include "support/tempdir.h"

TEST(BrowseForFolder, OpensAtTheStartFolderAndCancelGivesEmpty) {
  testutil::TempDir dir;
  QString seenDir;
  // The timer fires inside the dialog's own event loop while BrowseForFolder is still waiting, so
  // the rejection makes the helper return an empty string.
  QTimer::singleShot(50, [&] {
    if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      seenDir = dlg->directory().absolutePath();
      dlg->reject();
    }
  });
  EXPECT_EQ(BrowseForFolder("Välj mapp", nullptr, dir.Folder()), "");
  EXPECT_EQ(seenDir.toStdString(), std::filesystem::canonical(dir.Folder()).string());
}

TEST(DrawLineAPI, RoundsHalvesToEven) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 0));
    DrawLineAPI(p, 2.5, 0.4, 2.5, 7.4);  // x 2.5 -> 2
  }
  EXPECT_EQ(img.pixelColor(2, 3), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::white));
}
