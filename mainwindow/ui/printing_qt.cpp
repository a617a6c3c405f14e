#include "mainwindow/ui/printing_qt.h"

#include <QFontMetricsF>
#include <QPaintEngine>

#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/program.h"
#include "platform/filedialog.h"

QtPrintHost::QtPrintHost(Program& p, QWidget* owner)
    : P(p),
      printer_(QPrinter::HighResolution),
      device_(printer_),
      dialog_(std::make_unique<frm_print>(p.ct, p.Texts, device_, owner)) {}

QtPrintHost::~QtPrintHost() = default;

void QtPrintHost::ShowNCCode() {
  ::ShowNCCode(P);
  if (P.NCWindow) P.NCWindow->ProcessEvents();
}

const PrintOptions* QtPrintHost::AskOptions(int style) {
  if (AskHook) return AskHook(style);
  return ShowPrintOptions(*dialog_, P.Box, style) == 1 ? &dialog_->Options() : nullptr;
}

bool QtPrintHost::PageSize(double& w, double& h) const {
  const QRectF r = printer_.pageRect(QPrinter::Inch);
  if (!(r.width() > 0) || !(r.height() > 0)) return false;
  w = r.width() * kPageUnitsPerInch;
  h = r.height() * kPageUnitsPerInch;
  return true;
}

bool QtPrintHost::Start(PrintFailure& failure) {
  // A job that a failure left open is ended first: while it runs, the
  // printer takes no new file or device.
  canvas_.reset();
  painter_.reset();
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    if (P.FileDialogs) {
      platform::FileDialogRequest req;
      req.Mode = platform::FileDialogMode::Save;
      req.Title = "Skriv ut till PDF-fil";
      req.Filters = {"PDF-filer (*.pdf)"};
      req.DefaultSuffix = "pdf";
      req.FileName = printer_.outputFileName().toStdString();
      req.ConfirmOverwrite = true;
      // The chooser is a dialog like the print options: the normal pointer
      // while the user chooses, the busy one again for the printing.
      MainWindowPort& window = Port(P);
      window.SetMainPointer(PointerDefault);
      const std::optional<platform::FileChoice> choice = P.FileDialogs->Show(req);
      if (!choice) {
        failure.Cancelled = true;
        return false;
      }
      window.SetMainPointer(PointerHourglass);
      printer_.setOutputFileName(QString::fromStdString(choice->Path));
    } else if (printer_.outputFileName().isEmpty()) {
      failure.Why = "ingen fil för PDF-utskriften";
      return false;
    }
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&printer_)) {
    painter_.reset();
    failure.Why = "skrivaren kunde inte startas";
    return false;
  }
  // The printer's paint engine outlives the job and keeps the pen, brush
  // and font the last job left; the new painter starts from its defaults
  // (a black pen), which it sends only when told they changed.
  painter_->paintEngine()->setDirty(QPaintEngine::AllDirty);
  const double perUnit = printer_.resolution() / kPageUnitsPerInch;
  painter_->scale(perUnit, perUnit);
  return true;
}

Canvas* QtPrintHost::BeginDrawingPage(PrintFailure& failure) {
  double w = 0, h = 0;
  if (!PageSize(w, h)) {
    failure.Why = "sidan har ingen yta";
    return nullptr;
  }
  if (!Start(failure)) return nullptr;
  PrinterPage page;
  page.Width = w;
  page.Height = h;
  page.T = kPrinterScaleT;
  page.PenUnit = kPageUnitsPerInch / 600.0;
  canvas_ = std::make_unique<QPainterCanvas>(*painter_, page, kPageUnitsPerInch);
  return canvas_.get();
}

bool QtPrintHost::EndJob(PrintFailure& failure) {
  canvas_.reset();
  if (!painter_) {
    failure.Why = "ingen utskrift pågår";
    return false;
  }
  const bool ok = painter_->end();
  painter_.reset();
  if (!ok) failure.Why = "skrivaren avbröt utskriften";
  return ok;
}

QFont QtPrintHost::TextFont() const {
  QFont font(kNCPrintFont);
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(static_cast<int>(kNCPrintFontSize * kPageUnitsPerInch / 72 + 0.5));
  return font;
}

int QtPrintHost::TextLinesPerPage() const {
  double w = 0, h = 0;
  if (!PageSize(w, h)) return 0;
  // The face is sized in pixels, so its metrics are page units as drawn.
  const QFontMetricsF fm(TextFont(), &printer_);
  return std::max(1, static_cast<int>(h / fm.lineSpacing()));
}

bool QtPrintHost::PrintText(const std::string& text, PrintFailure& failure) {
  const int linesPerPage = TextLinesPerPage();
  if (linesPerPage == 0) {
    failure.Why = "sidan har ingen yta";
    return false;
  }
  if (!Start(failure)) return false;
  const QFont font = TextFont();
  painter_->setFont(font);
  painter_->setPen(Qt::black);
  const QFontMetricsF fm(font, &printer_);
  const double lineHeight = fm.lineSpacing();
  const double ascent = fm.ascent();
  const auto pages = PaginateText(text, linesPerPage);
  bool ok = true;
  for (size_t i = 0; i < pages.size() && ok; ++i) {
    if (i > 0) ok = printer_.newPage();
    double y = ascent;
    for (std::string_view line : pages[i]) {
      painter_->drawText(QPointF(0, y), QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
      y += lineHeight;
    }
  }
  PrintFailure endFailure;
  const bool ended = EndJob(endFailure);
  if (!ok)
    failure.Why = "en ny sida kunde inte börjas";
  else if (!ended)
    failure = endFailure;
  return ok && ended;
}
