/*
 * Shows the value-input form as a modal Qt dialog and turns its clicks, keys and focus changes
 * into calls to the form handlers. Every handler runs through Handle: it copies the field texts
 * into St.Form, runs the handler, shows the changed form again, and ends the wait when the form
 * was hidden. ShowModal installs an application-wide event filter and waits in a local event loop.
 * The filter keeps the program's other windows from taking input, and a press on one of them
 * counts as OK or Cancel. Widget positions are given in twips and converted with the widget's
 * logical DPI.
 */
#include "geometry/ui/frm_input.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/qt/lasting_dialog.h"
#include "services/borrowed.h"

namespace geometry {

namespace {

// Twips (1/1440 inch) to pixels of the widget's screen.
int Px(const QWidget* w, int twips) { return (twips * w->logicalDpiX() + 720) / 1440; }

// Each twips value is rounded to the nearest pixel; at 96 DPI the dialog's 5520 by 1500 twips
// become 368 by 100 pixels.
void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Px(w, left), Px(w, top), Px(w, width), Px(w, height));
}

// A decimal mark that is longer than one character or not ASCII cannot be stored in a char, so '.'
// is used instead. A Swedish locale gives ','.
char UserDecimalMark() {
  const QString d = QLocale().decimalPoint();
  return (d.size() == 1 && d[0].unicode() < 128) ? static_cast<char>(d[0].unicode()) : '.';
}

// The event kinds the filter swallows for the program's other windows; paint, resize and other
// events still reach them.
bool IsInputEvent(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
  }
}

}  // namespace

// St must outlive the dialog, because the destructor and every handler use it.
frm_input::frm_input(ValueInputState& st, QWidget* owner) : QDialog(owner), St(st) {
  setObjectName("frm_input");
  setProperty("Tag", QString("430"));
  setWindowTitle(QString::fromUtf8("Inmatning av värden"));
  QFont f("Verdana");
  f.setPointSizeF(8.25);
  setFont(f);
  setFixedSize(Px(this, 5520), Px(this, 1500));

  // No button is a default or auto-default button, so Return never clicks one by itself;
  // eventFilter handles Return.
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
  };
  OKButton = button("OKButton", "OK");
  OKButton->setProperty("Tag", QString("5"));
  PlaceTwips(OKButton, 4320, 120, 1095, 375);
  CancelButton = button("CancelButton", "Avbryt");
  CancelButton->setProperty("Tag", QString("6"));
  PlaceTwips(CancelButton, 4320, 600, 1095, 375);

  // Index 0 is unused, so the arrays match the form's rows 1..3.
  Label[0] = nullptr;
  Text[0] = nullptr;
  Command[0] = nullptr;
  for (int r = 1; r <= 3; ++r) {
    Label[r] = new QLabel(this);
    Label[r]->setObjectName(QString("Label%1").arg(r));
    // The rows are 360 twips apart, with fields at 120, 480 and 840 twips from the top.
    PlaceTwips(Label[r], 120, 180 + 360 * (r - 1), 1215, 255);
    Text[r] = new QLineEdit(this);
    Text[r]->setObjectName(QString("Text%1").arg(r));
    PlaceTwips(Text[r], 1440, 120 + 360 * (r - 1), 2055, 330);
    Command[r] = button(QString("Command%1").arg(r).toLatin1().constData(), "=");
    // Clicking an "=" button leaves the focus in its field, so the field's focus-out handling does
    // not run before the evaluation.
    Command[r]->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(Command[r], 3720, 120 + 360 * (r - 1), 330, 330);
    connect(Command[r], &QPushButton::clicked, this,
            [this, r] { Handle([r](ValueInputState& s) { InputEvaluateField(s, r); }); });
  }
  // The direction buttons lie over the field area. ToWidgets shows them only when DirectionVisible
  // is set, and SetupValueInput sets that only when it hides all three rows.
  cmdG3 = button("cmdG3", "Moturs (G3)");
  PlaceTwips(cmdG3, 1560, 240, 1335, 495);
  cmdG2 = button("cmdG2", "Medurs (G2)");
  PlaceTwips(cmdG2, 1560, 840, 1335, 495);
  lblValueInfo = new QLabel(QString(11, ' '), this);
  lblValueInfo->setObjectName("lblValueInfo");
  PlaceTwips(lblValueInfo, 120, 1200, 660, 195);

  setTabOrder(OKButton, CancelButton);
  setTabOrder(CancelButton, Text[1]);
  setTabOrder(Text[1], Text[2]);
  setTabOrder(Text[2], Text[3]);
  setTabOrder(Text[3], cmdG2);
  setTabOrder(cmdG2, cmdG3);

  connect(OKButton, &QPushButton::clicked, this, [this] { PressOk(); });
  connect(CancelButton, &QPushButton::clicked, this,
          [this] { Handle([](ValueInputState& s) { InputCancel(s); }); });
  connect(cmdG2, &QPushButton::clicked, this,
          [this] { Handle([](ValueInputState& s) { InputDirection(s, 2); }); });
  connect(cmdG3, &QPushButton::clicked, this,
          [this] { Handle([](ValueInputState& s) { InputDirection(s, 3); }); });

  // The mark is read once, here; all later formatting and reading of numbers uses it.
  St.DecimalMark = UserDecimalMark();
  // ValueInputBody uses this pointer to show the form.
  St.Dialog = this;
}

frm_input::~frm_input() {
  // The pointer is cleared only if no other dialog has replaced it since.
  if (St.Dialog == this) St.Dialog = nullptr;
  qApp->removeEventFilter(this);
}

void frm_input::Place() {
  // Without an anchor, the dialog keeps its last position.
  if (Anchor) move(Anchor->mapToGlobal(QPoint(0, 0)));
}

void frm_input::ToWidgets() {
  const ValueInputForm& f = St.Form;
  for (int r = 1; r <= 3; ++r) {
    const ValueInputRow& row = f.Row[r];
    Label[r]->setText(QString::fromStdString(row.Label));
    Label[r]->setVisible(row.LabelVisible);
    const QString t = QString::fromStdString(row.Text);
    // The text is set only when it differs, because setText moves the cursor and drops the
    // selection that Activate or the user made.
    if (Text[r]->text() != t) Text[r]->setText(t);
    Text[r]->setVisible(row.FieldVisible);
    Command[r]->setVisible(row.EqualsVisible);
  }
  OKButton->setVisible(f.OkVisible);
  cmdG2->setVisible(f.DirectionVisible);
  cmdG3->setVisible(f.DirectionVisible);
}

void frm_input::FromWidgets() {
  for (int r = 1; r <= 3; ++r) St.Form.Row[r].Text = Text[r]->text().toStdString();
}

template <class F>
void frm_input::Handle(F&& handler) {
  // A handler or ToWidgets can cause focus changes that call Handle again. Those nested calls are
  // dropped until the current one finishes.
  if (Busy) return;
  {
    const Borrowed busy(Busy, true);
    FromWidgets();
    handler(St);
    ToWidgets();
  }
  // The model hid the form: OK with every field valid, Cancel, or a direction button.
  if (!St.Form.Visible) {
    // The wait ends first: the hide may fail part way.
    if (Loop) Loop->quit();
    hide();
    return;
  }
  const int failed = St.Form.FailedRow;
  // The failed row is reset once it has been used, so a later handler does not move the focus
  // there again.
  St.Form.FailedRow = 0;
  if (failed >= 1 && failed <= 3 && Text[failed]->isVisible()) {
    Text[failed]->setFocus(Qt::OtherFocusReason);
    Text[failed]->selectAll();
  }
}

void frm_input::PressOk() {
  Handle([](ValueInputState& s) { InputOk(s); });
}

// The stored selection is clamped to the text. With SelStart 0 and SelLength 999 on a 5-character
// text, all 5 characters are selected; with SelStart 999, start and count become 5 and 0, so the
// caret goes to the end.
void frm_input::Activate() {
  if (Text[1]->isVisible()) {
    Text[1]->setFocus(Qt::OtherFocusReason);
    const int len = static_cast<int>(Text[1]->text().size());
    const int start = std::min(St.Form.SelStart, len);
    const int count = std::min(St.Form.SelLength, len - start);
    if (count > 0)
      Text[1]->setSelection(start, count);
    else
      Text[1]->setCursorPosition(start);
  }
  // The activation time starts the grace period that OutsidePress checks.
  Activated.start();
}

void frm_input::ShowModal() {
  ToWidgets();
  St.Form.Visible = true;
  // The filter is installed before the window is shown, so the other windows are blocked from the
  // first event.
  qApp->installEventFilter(this);
  // However the display ends (a failure on the way too), the other windows
  // take input again and the dialog is hidden, also where a hide failed
  // part way before.
  const auto end = [this] {
    qApp->removeEventFilter(this);
    platform::HideShown(*this);
    St.Form.Visible = false;
  };
  try {
    show();
    raise();
    activateWindow();
    // Focus and selection now, and again when the window manager has
    // really activated the window.
    PendingActivate = true;
    Activate();
    // If the window is no longer shown, or the model has already closed the form, there is nothing
    // to wait for.
    if (isVisible() && St.Form.Visible) {
      QEventLoop loop;
      // Loop is set only while the loop runs, so Handle and hideEvent can quit it.
      const Borrowed waiting(Loop, &loop);
      loop.exec();
    }
  } catch (...) {
    // Even if cleanup fails, the form is marked closed before the exception goes on.
    try {
      end();
    } catch (...) {
      St.Form.Visible = false;
    }
    throw;
  }
  end();
}

int frm_input::RowOf(QObject* obj) const {
  for (int r = 1; r <= 3; ++r)
    if (obj == Text[r]) return r;
  return 0;
}

// A press in another of the program's windows while the dialog is up.
bool frm_input::OutsidePress(QObject*, QEvent* ev) {
  auto* me = static_cast<QMouseEvent*>(ev);
  // Before the first activation, and within GraceMs of it, a press outside is swallowed and does
  // nothing.
  if (!Activated.isValid() || Activated.elapsed() < GraceMs) return true;
  const QPoint p = me->globalPosition().toPoint();
  const QRect r = frameGeometry();
  // Strictly inside the window rectangle; its border counts as outside.
  const bool inside =
      r.left() < p.x() && p.x() < r.left() + r.width() && r.top() < p.y() && p.y() < r.top() + r.height();
  // A press inside the rectangle is also swallowed; returning true here keeps every handled press
  // from reaching the other window.
  if (inside) return true;
  // Presses with other buttons, such as the middle button, are swallowed without any action.
  if (me->button() == Qt::RightButton)
    Handle([](ValueInputState& s) { InputOutsideClick(s, true); });
  else if (me->button() == Qt::LeftButton)
    Handle([](ValueInputState& s) { InputOutsideClick(s, false); });
  return true;
}

bool frm_input::eventFilter(QObject* obj, QEvent* ev) {
  // Only widgets are checked; all other objects receive their events unchanged.
  if (!obj->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(obj);
  // Activate runs again once the window system has really activated the window, because focus set
  // before that can be lost.
  if (obj == this && ev->type() == QEvent::WindowActivate && PendingActivate) {
    PendingActivate = false;
    Activate();
    return false;
  }
  QWidget* top = w->window();
  if (top != this) {
    // Events are filtered only while the dialog is shown.
    if (!isVisible()) return false;
    // Another modal window (a message box) is up: Qt keeps it modal.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) return false;
    // Tool tips and popup windows keep working even while the other windows are blocked.
    if (top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup) return false;
    if (ev->type() == QEvent::MouseButtonPress) return OutsidePress(obj, ev);
    // Ignoring a Close on a top-level window keeps the other windows from being closed while the
    // dialog is up.
    if (ev->type() == QEvent::Close && top == w) {
      ev->ignore();
      return true;
    }
    return IsInputEvent(ev->type());
  }

  // The dialog sees its keys before its controls do.
  if (ev->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(ev);
    if (ke->key() == Qt::Key_Escape) {
      Handle([](ValueInputState& s) { InputCancel(s); });
      return true;
    }
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
      // processEvents lets the field's focus-out handling evaluate the field first. For example,
      // in the Point layout, Return in the second field passes the hidden row 3 and direction
      // buttons and lands on OK, which is then pressed.
      focusNextChild();
      QCoreApplication::processEvents();
      if (isVisible() && focusWidget() == OKButton) PressOk();
      return true;
    }
    return false;
  }
  const int row = RowOf(obj);
  if (row == 0) return false;
  // Losing the focus because the window was deactivated or a popup opened does not evaluate the
  // field.
  if (ev->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(ev)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
      Handle([row](ValueInputState& s) { InputFieldLostFocus(s, row); });
  } else if (ev->type() == QEvent::FocusIn && row >= 2) {
    Text[row]->selectAll();
  }
  return false;
}

void frm_input::mousePressEvent(QMouseEvent* ev) {
  if (ev->button() == Qt::RightButton) {
    // A right-click on the dialog itself cancels, which matches a right-click outside it.
    Handle([](ValueInputState& s) { InputCancel(s); });
    return;
  }
  QDialog::mousePressEvent(ev);
}

void frm_input::closeEvent(QCloseEvent* ev) {
  // The window's close box: as Cancel.
  if (St.Form.Visible) {
    // The texts are saved before the cancel, so they survive until the next use. The close that
    // follows hides the window, and hideEvent then ends the wait.
    FromWidgets();
    InputCancel(St);
  }
  QDialog::closeEvent(ev);
}

void frm_input::hideEvent(QHideEvent* ev) {
  QDialog::hideEvent(ev);
  // Any hide ends the wait in ShowModal, including one not caused by Handle.
  if (Loop) Loop->quit();
}

}  // namespace geometry
