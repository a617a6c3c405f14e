/*
 * Builds the start-up windows with Qt: the fading splash, the about box, and QtStartupWindows,
 * which creates, shows and deletes them for Main. The splash and about box place fixed children in
 * their constructors and only then run Form_Load, which uses them. QtStartupWindows owns the
 * splash it makes and deletes it in UnloadSplash or its destructor; the main window comes from the
 * LoadMain callback.
 */
#include "mainwindow/ui/startup.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QTranslator>
#include <cmath>

#include "app/ui/setlanguage.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kSplashWidth = 321;   // 4815 twips
constexpr int kSplashHeight = 263;  // 3945 twips

}  // namespace

bool InstallQtTranslations(QtTranslations& texts, const QLocale& locale, const QString& programFolder) {
  // The program's catalogue goes in first: a translator installed later is
  // searched earlier, and Qt's own texts take precedence.
  bool any = false;
  // load looks for Quendal32_qt_<language>.qm in programFolder; `any` stays true once any install
  // succeeds.
  if (texts.Added.load(locale, "Quendal32_qt", "_", programFolder))
    any = QCoreApplication::installTranslator(&texts.Added) || any;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // "qt" is the catalogue of all of Qt's modules (where a language has only
  // one file, that file); "qtbase" the base modules' own.
  for (const char* catalogue : {"qt", "qtbase"}) {
    if (texts.Qt.load(locale, catalogue, "_", folder)) {
      any = QCoreApplication::installTranslator(&texts.Qt) || any;
      break;
    }
  }
  return any;
}

QPixmap RenderSvg(const QString& resource, QSize size, qreal dpr) {
  QSvgRenderer svg(resource);
  if (!svg.isValid() || size.isEmpty()) return {};
  // The pixmap holds device pixels and carries dpr, so it paints at `size` logical pixels: 48 x 48
  // at dpr 2 is 96 x 96 pixels.
  QPixmap pix(size * dpr);
  pix.setDevicePixelRatio(dpr);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
  return pix;
}

// ---- frm_splash ---------------------------------------------------------

frm_splash::frm_splash(bool translucent, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frm_splash");
  setFixedSize(kSplashWidth, kSplashHeight);
  picSplash = new QLabel(this);
  picSplash->setObjectName("picSplash");
  picSplash->setGeometry(0, 0, kSplashWidth, kSplashHeight);
  picSplash->setPixmap(RenderSvg(":/images/splash.svg", size(), devicePixelRatioF()));
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  connect(Timer1, &QTimer::timeout, this, &frm_splash::Timer1_Timer);
  // Puts the window's centre on the centre of the primary screen's free area; without a screen it
  // stays where Qt places it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Last, because Form_Load starts Timer1, which must exist by then.
  Form_Load(translucent);
}

bool frm_splash::TranslucentWindows() {
  const QString platform = QGuiApplication::platformName();
  // Only these three platform names give true; any other platform counts as showing no translucent
  // windows.
  return platform == "xcb" || platform == "windows" || platform == "cocoa";
}

void frm_splash::Form_Load(bool translucent) {
  SplashLoad(Fade, translucent);
  // Fade.Opacity is divided by 255 for Qt's window opacity: 255 gives 1.0, 128 about 0.5.
  setWindowOpacity(Fade.Opacity / 255.0);
  if (Fade.Running) Timer1->start(kSplashTickMs);
}

void frm_splash::Timer1_Timer() {
  // The core tick advances Fade and returns whether the fade goes on; on false the timer stops and
  // is not started again here.
  if (::Timer1_Timer(Fade))
    setWindowOpacity(Fade.Opacity / 255.0);
  else
    Timer1->stop();
}

// ---- frm_About ----------------------------------------------------------

frm_About::frm_About(const TextState& ts, CallTraceState& ct, QWidget* parent) : QDialog(parent) {
  setObjectName("frm_About");
  setProperty(kTagProperty, "500");
  setWindowTitle("Om Quendal32");
  setFixedSize(420, 270);

  picIcon = new QLabel(this);
  picIcon->setObjectName("picIcon");
  picIcon->setGeometry(16, 16, 48, 48);
  picIcon->setPixmap(RenderSvg(":/images/appicon.svg", QSize(48, 48), devicePixelRatioF()));

  Label1 = new QLabel("Quendal32", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(80, 14, 320, 28);
  QFont big = Label1->font();
  // A font sized in pixels reports no point size (-1), so it keeps its size and only turns bold; a
  // 10-point font becomes 16 points.
  if (big.pointSizeF() > 0) big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  Label1->setFont(big);

  Label2 = new QLabel("Quendal32", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(80, 44, 320, 20);

  lblVersion = new QLabel(this);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setGeometry(80, 66, 320, 20);

  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName("Text1");
  Text1->setGeometry(16, 96, 388, 120);
  Text1->setReadOnly(true);
  Text1->setPlainText(Q(AboutNotice()));

  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setGeometry(314, 228, 90, 28);
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &frm_About::cmdOk_Click);

  Form_Load(ts, ct);
}

void frm_About::Form_Load(const TextState& ts, CallTraceState& ct) {
  SetLanguage(ts, ct, this);
  setWindowTitle(Q(AboutTitle(ts)));
  lblVersion->setText(Q(AboutVersionText()));
}

void frm_About::cmdOk_Click() { accept(); }

void ShowAbout(const TextState& ts, CallTraceState& ct, QWidget* owner) {
  // Lives on the stack: exec blocks until the dialog is accepted or closed, and it is destroyed on
  // return.
  frm_About about(ts, ct, owner);
  about.exec();
}

// ---- QtStartupWindows ---------------------------------------------------

QtStartupWindows::~QtStartupWindows() { delete splash_; }

void QtStartupWindows::ShowSplash() {
  // Made once; later calls show the same splash until UnloadSplash deletes it.
  if (!splash_) splash_ = new frm_splash(Translucent);
  splash_->show();
}

void QtStartupWindows::LoadMainWindow(const std::string& commandLine) {
  // Without LoadMain a window already held is kept; a null result, or no window at all, throws.
  if (LoadMain) main_ = LoadMain(commandLine);
  if (!main_) throw RunError(ErrInvalidCall, "Huvudfönstret kunde inte skapas.");
}

void QtStartupWindows::ShowMainWindow() {
  if (main_) main_->show();
}

void QtStartupWindows::UnloadSplash() {
  delete splash_;
  splash_ = nullptr;
}

void QtStartupWindows::RunEvents(double seconds) {
  // Rounds up to whole milliseconds: 0.0015 s waits 2 ms; zero or negative returns at once without
  // processing events.
  const int ms = int(std::ceil(seconds * 1000));
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
