#pragma once
// Printed PDF files read back with poppler's tools: the page count, a page
// as an image, and where its ink lies.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pdftest {

inline bool HavePoppler() {
  return std::system(
             "command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null && "
             "command -v pdftotext >/dev/null") == 0;
}

// The standard output of a command.
inline std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* f = popen((cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

// pdfinfo's page count; -1 when the file cannot be read.
inline int PdfPages(const std::string& file) {
  const std::string info = Output("pdfinfo '" + file + "'");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Page `page` of the PDF as an image at 100 dpi, written beside `stem`.
// Without smoothing a hairline is a line of whole pixels in its colour.
inline QImage PdfPage(const std::string& file, int page, const std::string& stem) {
  const std::string n = std::to_string(page);
  if (std::system(("pdftoppm -r 100 -aa no -aaVector no -png -singlefile -f " + n + " -l " + n + " '" + file +
                   "' '" + stem + "'")
                      .c_str()) != 0)
    return QImage();
  return QImage(QString::fromStdString(stem + ".png"));
}

inline bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// The smallest rectangle holding every pixel that is not white (empty when
// the page is blank).
inline QRect InkBox(const QImage& img) {
  int left = img.width(), right = -1, top = img.height(), bottom = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace pdftest
