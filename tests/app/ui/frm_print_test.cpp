/*
 * Tests the print options dialog and the Qt printer device offscreen. Each dialog test goes
 * through Show, which arms a zero-delay timer and then calls ShowPrintOptions; the timer fires
 * once that call's event loop runs, acts on the live dialog, and closes it with a real mouse click
 * on OK or Cancel. One fixture dialog is reused across shows, so the tests check which choices
 * persist from one display to the next. The last test drives QtPrinterDevice directly against a
 * QPrinter.
 */
#include "app/ui/frm_print.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "platform/msgbox.h"
#include "platform/qt/printer_qt.h"

namespace {

struct PrintDialog : ::testing::Test {
  CallTraceState ct;
  TextState texts;
  platform::HeadlessPrinter printer;
  platform::HeadlessMsgBox box;
  // Declared after ct, texts and printer because members are built in declaration order and the
  // dialog is constructed with references to all three.
  frm_print dialog{ct, texts, printer};

  // Shows the dialog and lets `during` act on it before it is closed by `answer`.
  int Show(int style, const std::function<void(frm_print&)>& during, bool ok) {
    // Capturing `during` and `ok` by reference holds only because the timer fires inside
    // ShowPrintOptions, before Show returns.
    QTimer::singleShot(0, [&] {
      if (during) during(dialog);
      QTest::mouseClick(ok ? dialog.OKButton : dialog.CancelButton, Qt::LeftButton);
    });
    return ShowPrintOptions(dialog, &box, style);
  }
};

TEST_F(PrintDialog, OkKeepsTheChoicesAndCancelStartsAfresh) {
  // OK makes ShowPrintOptions return 1; Cancel, below, returns 2.
  EXPECT_EQ(Show(
                kPrintDrawing,
                [](frm_print& d) {
                  d.cbEndpoints->click();
                  d.cbPoints->click();
                },
                true),
            1);
  EXPECT_TRUE(dialog.Loaded());
  EXPECT_TRUE(dialog.Options().Endpoints);
  EXPECT_FALSE(dialog.Options().Points);
  EXPECT_FALSE(dialog.isVisible());

  // The second display still shows the choices the first OK kept.
  EXPECT_EQ(Show(
                kPrintDrawing,
                [](frm_print& d) {
                  EXPECT_TRUE(d.cbEndpoints->isChecked());
                  EXPECT_FALSE(d.cbPoints->isChecked());
                },
                false),
            2);
  // After Cancel nothing is loaded, so the third display is back at the defaults: endpoints off,
  // points on.
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_EQ(Show(
                kPrintDrawing,
                [](frm_print& d) {
                  EXPECT_FALSE(d.cbEndpoints->isChecked());
                  EXPECT_TRUE(d.cbPoints->isChecked());
                },
                true),
            1);
}

TEST_F(PrintDialog, ModesShowTheirFramesAndLandscapeOutlivesCancel) {
  Show(
      kPrintNC,
      [](frm_print& d) {
        EXPECT_FALSE(d.frame_Ritning->isVisible());
        EXPECT_TRUE(d.frame_NC->isVisible());
        EXPECT_TRUE(d.cbPrinter->isVisible());
        d.obLandscape->click();
      },
      false);
  // The landscape click reaches the printer at once, so the Cancel that follows does not undo it.
  EXPECT_EQ(printer.Orient, 2);
  Show(
      kPrintDrawing,
      [](frm_print& d) {
        EXPECT_TRUE(d.frame_Ritning->isVisible());
        EXPECT_FALSE(d.frame_NC->isVisible());
        EXPECT_TRUE(d.obLandscape->isChecked());
      },
      true);
}

TEST_F(PrintDialog, CopiesTakeDigitsOnlyAndBackspaceWorks) {
  Show(
      kPrintNC,
      [this](frm_print& d) {
        EXPECT_EQ(d.txtCopies->value(), 1);
        QLineEdit* edit = d.txtCopies->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        d.txtCopies->setFocus();
        edit->selectAll();
        // A letter is rejected and the value stays 1.
        QTest::keyClicks(d.txtCopies, "a");
        EXPECT_EQ(d.txtCopies->value(), 1);
        edit->selectAll();
        QTest::keyClicks(d.txtCopies, "12");
        EXPECT_EQ(d.txtCopies->value(), 12);
        EXPECT_EQ(printer.CopyCount, 12);
        QTest::keyClick(d.txtCopies, Qt::Key_End);
        // Deleting the last digit turns 12 into 1.
        QTest::keyClick(d.txtCopies, Qt::Key_Backspace);
        EXPECT_EQ(d.txtCopies->value(), 1);
        edit->selectAll();
        // An over-large count ends at kMaxCopies or below, and the printer follows whatever value
        // the box holds.
        QTest::keyClicks(d.txtCopies, "70000");
        EXPECT_LE(d.txtCopies->value(), kMaxCopies);
        EXPECT_EQ(printer.CopyCount, d.txtCopies->value());
      },
      true);
  // Every display starts at one copy.
  Show(
      kPrintNC, [](frm_print& d) { EXPECT_EQ(d.txtCopies->value(), 1); }, true);
  EXPECT_EQ(printer.CopyCount, 1);
}

TEST_F(PrintDialog, APrinterThatCannotBeOpenedSaysSo) {
  Show(
      kPrintNC,
      [](frm_print& d) {
        // Replacing the properties hook with one that returns false makes the setup button report
        // a failure through the message box.
        d.PrinterProperties = [](QWidget*) { return false; };
        d.btnPrinterSetup->click();
      },
      true);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "OpenPrinter Failed!");
}

TEST(QtPrinterDeviceTest, OffersPdfOutputAndAppliesOrientationAndCopies) {
  QPrinter qp;
  platform::QtPrinterDevice d(qp);
  const auto names = d.DeviceNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), platform::kPdfPrinterName);
  EXPECT_TRUE(d.Select(platform::kPdfPrinterName));
  EXPECT_EQ(qp.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(d.CurrentName(), platform::kPdfPrinterName);
  d.SetOrientation(2);
  EXPECT_EQ(d.Orientation(), 2);
  EXPECT_TRUE(d.SetCopies(3));
  EXPECT_EQ(d.Copies(), 3);
  // Zero copies is refused.
  EXPECT_FALSE(d.SetCopies(0));
  EXPECT_FALSE(d.Select("no such printer"));
}

}  // namespace
