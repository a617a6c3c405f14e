/*
 * Tests the print options dialog logic against a headless printer. LoadPrintOptions fills the
 * printer list and the current orientation and copies from the printer, and resets the dialog's
 * own choices. ChangeCopies, ChooseOrientation and ChoosePrinter pass each choice to the printer
 * as it is made. ActivatePrintOptions resets copies and, in drawing mode, the line width.
 */
#include "services/print_options.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintOptions, LoadShowsTheCurrentPrinterAndItsSettings) {
  platform::HeadlessPrinter p;
  p.Current = "Skrivare 2";
  p.Orient = 2;
  p.CopyCount = 3;
  PrintOptions o;
  o.LineWidthIndex = 5;
  LoadPrintOptions(o, p);
  EXPECT_EQ(o.Printers, p.Names);
  EXPECT_EQ(o.PrinterIndex, 1);
  EXPECT_EQ(o.Orientation, 2);
  EXPECT_EQ(o.Copies, 3);
  // Loading resets the line width choice to the first item, which ChosenLineWidth turns into width
  // 1.
  EXPECT_EQ(o.LineWidthIndex, 0);
  EXPECT_EQ(ChosenLineWidth(o), 1);
  EXPECT_TRUE(o.Points && o.Lines && o.Circles && o.NC);
  EXPECT_FALSE(o.Endpoints || o.IntersecPoints || o.Color);
}

TEST(PrintOptions, CopiesGoToThePrinterAndARefusedCountIsReplacedByItsOwn) {
  struct Row {
    int typed;
    int shown;
    int printer;
  } rows[] = {{1, 1, 1}, {2, 2, 2}, {999, 999, 999}, {0, 4, 4}, {1000, 4, 4}, {70000, 4, 4}, {-1, 4, 4}};
  for (const auto& r : rows) {
    platform::HeadlessPrinter p;
    PrintOptions o;
    LoadPrintOptions(o, p);
    ChangeCopies(o, p, 4);
    ChangeCopies(o, p, r.typed);
    EXPECT_EQ(o.Copies, r.shown) << r.typed;
    EXPECT_EQ(p.CopyCount, r.printer) << r.typed;
  }
}

TEST(PrintOptions, ActivationResetsCopiesAndTheDrawingLineWidth) {
  platform::HeadlessPrinter p;
  PrintOptions o;
  LoadPrintOptions(o, p);
  ChangeCopies(o, p, 5);
  o.LineWidthIndex = 3;
  o.Points = false;
  o.PrintStyle = kPrintNC;
  // In NC mode, activation resets copies only.
  ActivatePrintOptions(o, p);
  EXPECT_EQ(o.Copies, 1);
  EXPECT_EQ(p.CopyCount, 1);
  EXPECT_EQ(o.LineWidthIndex, 3);  // the NC mode leaves the drawing frame
  o.PrintStyle = kPrintDrawing;
  ActivatePrintOptions(o, p);
  EXPECT_EQ(o.LineWidthIndex, 0);
  EXPECT_FALSE(o.Points);  // check boxes keep their states
}

TEST(PrintOptions, PrinterAndOrientationChoices) {
  platform::HeadlessPrinter p;
  PrintOptions o;
  LoadPrintOptions(o, p);
  ChooseOrientation(o, p, 2);
  EXPECT_EQ(p.Orient, 2);
  ChoosePrinter(o, p, 1);
  EXPECT_EQ(p.Current, "Skrivare 2");
  EXPECT_EQ(o.PrinterIndex, 1);
  EXPECT_EQ(p.Orient, 2);
  ChoosePrinter(o, p, 9);  // no such item: nothing
  EXPECT_EQ(p.Current, "Skrivare 2");
  p.Names = {"Skrivare 1"};  // the printer went away meanwhile
  // The index is taken against the printer's current list, so after the list shrinks, index 0
  // still selects its one printer.
  ChoosePrinter(o, p, 0);
  EXPECT_EQ(p.Current, "Skrivare 1");
  // Eighteen line width items, the last of which is 30.
  EXPECT_EQ(LineWidthItems().size(), 18u);
  EXPECT_EQ(LineWidthItems().back(), 30);
}

}  // namespace
