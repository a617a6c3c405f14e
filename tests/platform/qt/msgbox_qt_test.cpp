/*
 * Drives the Qt message box with real dialogs. Each test queues a zero-delay timer before calling
 * Show; Show blocks in the box's modal event loop, the timer fires there with the box as the
 * active modal widget, and a button or Escape is pressed on it. The returned result, and the text
 * and title the box showed, are then checked against the request.
 */
#include "platform/qt/msgbox_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Presses the button with `which` role of the box once it is up.
void PressWhenShown(QMessageBox::StandardButton which, QString* seenText, QString* seenTitle) {
  // Must be queued before Show, because a zero timer fires only once an event loop runs, here the
  // box's own.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *seenText = box->text();
    *seenTitle = box->windowTitle();
    // NoButton means press whichever button the box made its default, so a test can check which
    // one that is.
    if (which == QMessageBox::NoButton) {
      box->defaultButton()->click();
      return;
    }
    box->button(which)->click();
  });
}

TEST(QtMsgBox, AnswersTheButtonPressed) {
  platform::QtMsgBox m;
  QString text, title;
  PressWhenShown(QMessageBox::Cancel, &text, &title);
  // The text and title are captured from the live box, so they show what Show put on screen.
  EXPECT_EQ(m.Show("Ett fel uppstod.", "Fel", platform::MsgButtons::OKCancel, platform::MsgIcon::Critical),
            platform::MsgResult::Cancel);
  EXPECT_EQ(text, "Ett fel uppstod.");
  EXPECT_EQ(title, "Fel");
  PressWhenShown(QMessageBox::No, &text, &title);
  EXPECT_EQ(
      m.Show("Spara ändringar?", "Quendal32", platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question),
      platform::MsgResult::No);
  // The UTF-8 text with a non-ASCII letter reaches the box intact.
  EXPECT_EQ(text, QString::fromUtf8("Spara ändringar?"));
}

TEST(QtMsgBox, DefaultButtonIsTheOneAsked) {
  platform::QtMsgBox m;
  QString text, title;
  PressWhenShown(QMessageBox::NoButton, &text, &title);
  // Default button 2 of YesNo is No; 1 of OKCancel is OK.
  EXPECT_EQ(m.Show("?", "Q", platform::MsgButtons::YesNo, platform::MsgIcon::Question, 2),
            platform::MsgResult::No);
  PressWhenShown(QMessageBox::NoButton, &text, &title);
  EXPECT_EQ(m.Show("?", "Q", platform::MsgButtons::OKCancel, platform::MsgIcon::None, 1), platform::MsgResult::OK);
}

// Presses Escape in the box once it is up.
void EscapeWhenShown() {
  QTimer::singleShot(0, [] {
    // Escape closes the box without clicking a button, so Show answers the closed result: Cancel
    // for OKCancel and No for YesNo.
    if (QWidget* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Escape);
  });
}

TEST(QtMsgBox, EscapeAnswersTheClosedResult) {
  platform::QtMsgBox m;
  EscapeWhenShown();
  EXPECT_EQ(m.Show("?", "Q", platform::MsgButtons::OKCancel, platform::MsgIcon::Critical),
            platform::MsgResult::Cancel);
  EscapeWhenShown();
  EXPECT_EQ(m.Show("?", "Q", platform::MsgButtons::YesNo, platform::MsgIcon::Question), platform::MsgResult::No);
  // The error report goes on as after OK when its box is closed.
  EscapeWhenShown();
  EXPECT_EQ(m.ShowClosedAs("?", "Fel", platform::MsgButtons::OKCancel, platform::MsgIcon::Critical, 1,
                           platform::MsgResult::OK),
            platform::MsgResult::OK);
}

}  // namespace
