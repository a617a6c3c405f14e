// The read-only NC text box: line index, selection by mouse and keys, copy.
#include "app/ui/nctextbox.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

namespace {

TEST(NCTextBox, LinesOfTheText) {
  NCTextBox b;
  EXPECT_EQ(b.lineCount(), 0);
  b.setText("N10 G0 X1.\r\nN20 G1 Y2.\r\n\r\nÅÄÖ (P1)\r\n");
  EXPECT_EQ(b.lineCount(), 4);
  EXPECT_EQ(b.lineText(0).toStdString(), "N10 G0 X1.");
  EXPECT_EQ(b.lineText(2).toStdString(), "");
  EXPECT_EQ(b.lineText(3).toStdString(), "ÅÄÖ (P1)");
  EXPECT_EQ(b.text().toStdString(), "N10 G0 X1.\nN20 G1 Y2.\n\nÅÄÖ (P1)");
  EXPECT_EQ(b.lineText(4).toStdString(), "");
  b.setText("no line end");
  EXPECT_EQ(b.lineCount(), 1);
  EXPECT_EQ(b.selectedText().toStdString(), "");
  b.selectAll();
  EXPECT_EQ(b.selectedText().toStdString(), "no line end");
  b.setText("");  // a new text drops the selection
  EXPECT_EQ(b.lineCount(), 0);
  EXPECT_EQ(b.selectedText().toStdString(), "");
}

TEST(NCTextBox, SelectsWithMouseAndKeysAndCopies) {
  NCTextBox b;
  b.resize(300, 200);
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  std::string text;
  for (int i = 1; i <= 1000; ++i) text += "N" + std::to_string(i * 10) + " G1 X" + std::to_string(i) + ".\r\n";
  b.setText(text);
  EXPECT_EQ(b.lineCount(), 1000);

  // A drag from the start of line 1 to after "N20" on line 2.
  const QFontMetrics fm(b.font());
  const int lh = fm.lineSpacing();
  QWidget* vp = b.viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(1, lh / 2));
  QTest::mouseMove(vp, QPoint(4 + fm.horizontalAdvance("N20"), lh + lh / 2));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(4 + fm.horizontalAdvance("N20"), lh + lh / 2));
  EXPECT_EQ(b.selectedText().toStdString(), "N10 G1 X1.\nN20");

  // Shift+End extends to the end of the line; Ctrl+C copies.
  QTest::keyClick(&b, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(&b, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "N10 G1 X1.\nN20 G1 X2.");

  // Ctrl+End goes to the last line and scrolls it into view.
  QTest::keyClick(&b, Qt::Key_End, Qt::ControlModifier);
  EXPECT_GT(b.firstVisibleLine(), 900);
  EXPECT_EQ(b.verticalScrollBar()->value(), b.verticalScrollBar()->maximum());
  QTest::keyClick(&b, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(b.selectedText().size(), b.text().size());
}

TEST(NCTextBox, AssistiveToolsReadItAsText) {
  NCTextBox b;
  b.resize(300, 200);
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&b);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_TRUE(a->state().readOnly);
  EXPECT_TRUE(a->state().multiLine);
  QAccessibleTextInterface* t = a->textInterface();
  ASSERT_TRUE(t);
  // Empty: no characters, the cursor at 0.
  EXPECT_EQ(t->characterCount(), 0);
  EXPECT_EQ(t->cursorPosition(), 0);
  EXPECT_EQ(t->selectionCount(), 0);

  b.setText("N10 G0 X1.\r\nN20 G1 Y2.\r\n\r\nÅÄÖ\r\n");
  EXPECT_EQ(a->text(QAccessible::Value).toStdString(), "N10 G0 X1.\nN20 G1 Y2.\n\nÅÄÖ");
  EXPECT_EQ(t->characterCount(), 26);
  EXPECT_EQ(t->text(11, 14).toStdString(), "N20");
  // The tool moves the selection; the box shows it, and the reverse.
  t->setSelection(0, 15, 22);
  EXPECT_EQ(b.selectedText().toStdString(), "G1 Y2.\n");
  int from = -1, to = -1;
  t->selection(0, &from, &to);
  EXPECT_EQ(from, 15);
  EXPECT_EQ(to, 22);
  b.selectAll();
  t->selection(0, &from, &to);
  EXPECT_EQ(to - from, 26);
  EXPECT_EQ(t->cursorPosition(), 26);
  t->setCursorPosition(24);  // in the last line, after "Å"
  EXPECT_EQ(t->selectionCount(), 0);
  EXPECT_EQ(t->cursorPosition(), 24);
  // Past the end and before the start the offsets stay in the text.
  t->setCursorPosition(99);
  EXPECT_EQ(t->cursorPosition(), 26);
  t->setCursorPosition(-4);
  EXPECT_EQ(t->cursorPosition(), 0);
  // A character's place on the screen leads back to it.
  const QRect r = t->characterRect(12);
  EXPECT_GT(r.width(), 0);
  EXPECT_EQ(t->offsetAtPoint(QPoint(r.left() + 1, r.center().y())), 12);
}

}  // namespace
