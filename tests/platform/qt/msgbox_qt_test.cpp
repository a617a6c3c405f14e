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
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *seenText = box->text();
    *seenTitle = box->windowTitle();
    if (which == QMessageBox::NoButton) {
      box->defaultButton()->click();
      return;
    }
    box->button(which)->click();
  });
}

TEST(QtMsgBox, AnswersTheButtonPressed) {
  QtMsgBox m;
  QString text, title;
  PressWhenShown(QMessageBox::Cancel, &text, &title);
  EXPECT_EQ(m.Show("Ett fel uppstod.", "Fel", MsgButtons::OKCancel, MsgIcon::Critical), MsgResult::Cancel);
  EXPECT_EQ(text, "Ett fel uppstod.");
  EXPECT_EQ(title, "Fel");
  PressWhenShown(QMessageBox::No, &text, &title);
  EXPECT_EQ(m.Show("Spara ändringar?", "Quendal32", MsgButtons::YesNoCancel, MsgIcon::Question), MsgResult::No);
  EXPECT_EQ(text, QString::fromUtf8("Spara ändringar?"));
}

TEST(QtMsgBox, DefaultButtonIsTheOneAsked) {
  QtMsgBox m;
  QString text, title;
  PressWhenShown(QMessageBox::NoButton, &text, &title);
  EXPECT_EQ(m.Show("?", "Q", MsgButtons::YesNo, MsgIcon::Question, 2), MsgResult::No);
  PressWhenShown(QMessageBox::NoButton, &text, &title);
  EXPECT_EQ(m.Show("?", "Q", MsgButtons::OKCancel, MsgIcon::None, 1), MsgResult::OK);
}

// Presses Escape in the box once it is up.
void EscapeWhenShown() {
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Escape);
  });
}

TEST(QtMsgBox, EscapeAnswersTheClosedResult) {
  QtMsgBox m;
  EscapeWhenShown();
  EXPECT_EQ(m.Show("?", "Q", MsgButtons::OKCancel, MsgIcon::Critical), MsgResult::Cancel);
  EscapeWhenShown();
  EXPECT_EQ(m.Show("?", "Q", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
  // The error report goes on as after OK when its box is closed.
  EscapeWhenShown();
  EXPECT_EQ(m.ShowClosedAs("?", "Fel", MsgButtons::OKCancel, MsgIcon::Critical, 1, MsgResult::OK), MsgResult::OK);
}

}  // namespace
