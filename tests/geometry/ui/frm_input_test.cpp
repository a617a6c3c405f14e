// The dialog's own tests; left out of a build without the Qt windows.
#if __has_include(<QDialog>)
#include "geometry/ui/frm_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/valueinput_fake.h"
#include "platform/msgbox.h"

namespace geometry {
namespace {

using test::FakeHost;

// A main window with an input frame at (100, 60) and a field that must not
// take keys while the dialog is up.
struct FrmInputFixture : ::testing::Test {
  // Each invalid-value message the dialog raises is recorded here, so tests count Msg.Calls to see
  // how often the user was warned.
  platform::HeadlessMsgBox Msg;
  // Declared after Msg because it is built with Msg's address. Both the dialog and ValueInput work
  // on this one state.
  ValueInputState St{&Msg};
  FakeHost Host;
  QWidget Main;
  QWidget* Frame = nullptr;
  QLineEdit* MainEdit = nullptr;
  // Created in SetUp once Main is on screen, with Main as parent. TearDown resets it while Main
  // still exists.
  std::unique_ptr<frm_input> Dlg;
  // Each test fills this before Run. Tick runs one entry per timer tick inside the dialog's modal
  // wait.
  std::vector<std::function<void()>> Steps;

  void SetUp() override {
    Main.setGeometry(0, 0, 800, 600);
    Frame = new QWidget(&Main);
    Frame->setGeometry(100, 60, 200, 40);
    MainEdit = new QLineEdit(&Main);
    MainEdit->setGeometry(10, 500, 100, 20);
    // Main must be exposed before the dialog is built, so that Frame->mapToGlobal gives the screen
    // position the placement check compares against.
    Main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    Dlg = std::make_unique<frm_input>(St, &Main);
    // The first step of EnterWalksTheFieldsThenAccepts expects the dialog's top-left to equal
    // Frame's top-left in global coordinates.
    Dlg->SetPlacementAnchor(Frame);
    // Zero so that an outside press counts at once; GracePeriodAfterActivation raises it.
    Dlg->GraceMs = 0;
    St.DecimalMark = '.';
  }
  void TearDown() override {
    // Stopped before the dialog is destroyed, so no further timeout reaches Tick.
    Ticker.stop();
    Dlg.reset();
    Main.hide();
  }

  // Runs the steps one after another inside the dialog's modal wait, then
  // returns ValueInput's result. A dialog still open after the last step
  // fails the test.
  QTimer Ticker;
  // Next is the index of the step to run next. Waited counts ticks spent waiting for the dialog to
  // become the active window.
  size_t Next = 0;
  int Waited = 0;
  void Tick() {
    // Ticks that arrive while no dialog is shown, such as before exec shows it, do nothing.
    if (!Dlg || !Dlg->isVisible()) return;
    // The first step waits for the dialog's activation (at most 2 s).
    if (Next == 0 && !Dlg->isActiveWindow() && ++Waited < 200) return;
    // Only one step runs per tick, so the event loop handles a step's focus moves and evaluation
    // before the next step checks them.
    if (Next < Steps.size()) {
      Steps[Next++]();
    } else {
      ADD_FAILURE() << "dialog still open after the last step";
      // Cancel makes ValueInput return, so a dialog that never closes fails the test instead of
      // hanging it.
      Dlg->CancelButton->click();
    }
  }
  bool Run(std::string& e1, std::string& e2, std::string& e3) {
    Next = 0;
    Waited = 0;
    Ticker.setInterval(10);
    // Dropping earlier connections keeps a second Run in the same test from connecting Tick twice,
    // which would run two steps per timeout.
    QObject::disconnect(&Ticker, nullptr, nullptr, nullptr);
    QObject::connect(&Ticker, &QTimer::timeout, [this] { Tick(); });
    Ticker.start();
    // Blocks in the dialog's modal loop; the timer fires from inside it.
    const bool r = ValueInput(St, Host, e1, e2, e3, 0);
    Ticker.stop();
    // A count below Steps.size() means the dialog closed before every step had run.
    EXPECT_EQ(Next, Steps.size()) << "steps left over";
    return r;
  }
  // e1 is the first entry: "7" appears in field 1 with the caret after it, and "" shows the stored
  // value.
  bool Run(std::string e1 = "") {
    std::string e2, e3;
    return Run(e1, e2, e3);
  }
};

// Pixel geometry is compared only at 96 DPI, because sizes follow the screen's DPI.
TEST_F(FrmInputFixture, ControlsAndCaption) {
  EXPECT_EQ(Dlg->objectName(), "frm_input");
  EXPECT_EQ(Dlg->windowTitle(), QString::fromUtf8("Inmatning av värden"));
  EXPECT_EQ(Dlg->OKButton->text(), "OK");
  EXPECT_EQ(Dlg->CancelButton->text(), "Avbryt");
  EXPECT_EQ(Dlg->cmdG2->text(), "Medurs (G2)");
  EXPECT_EQ(Dlg->cmdG3->text(), "Moturs (G3)");
  EXPECT_EQ(Dlg->Command[2]->text(), "=");
  EXPECT_EQ(Dlg->Command[2]->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Dlg->lblValueInfo->text(), QString(11, ' '));
  EXPECT_EQ(Dlg->property("Tag").toString(), "430");
  EXPECT_EQ(Dlg->OKButton->property("Tag").toString(), "5");
  EXPECT_EQ(Dlg->CancelButton->property("Tag").toString(), "6");
  EXPECT_EQ(Dlg->findChild<QLineEdit*>("Text3"), Dlg->Text[3]);
  if (Dlg->logicalDpiX() == 96) {
    EXPECT_EQ(Dlg->size(), QSize(368, 100));
    EXPECT_EQ(Dlg->OKButton->geometry(), QRect(288, 8, 73, 25));
    EXPECT_EQ(Dlg->Text[2]->geometry(), QRect(96, 32, 137, 22));
  }
}

// Field 1 starts as "7" with the caret after it, so typing "5+1" gives "75+1", which is evaluated
// to 76 on Return. Field 2's stored 20.5 is selected, so "3*2" replaces it, and Enter on the last
// visible field accepts with X 76 and Y 6.
TEST_F(FrmInputFixture, EnterWalksTheFieldsThenAccepts) {
  Host.Values.X = 10;
  Host.Values.Y = 20.5;
  Steps = {
      [&] {
        EXPECT_EQ(Dlg->pos(), Frame->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(Dlg->Text[1]->text(), "7");
        EXPECT_FALSE(Dlg->Text[1]->hasSelectedText());
        EXPECT_EQ(Dlg->Text[1]->cursorPosition(), 1);
        EXPECT_EQ(Dlg->Text[2]->text(), "20.5");
        EXPECT_EQ(Dlg->Label[2]->text(), "Y = ");
        EXPECT_FALSE(Dlg->Text[3]->isVisible());
        EXPECT_FALSE(Dlg->cmdG2->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Dlg->Text[1]);
        QTest::keyClicks(QApplication::focusWidget(), "5+1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      },
      [&] {
        EXPECT_EQ(Dlg->Text[1]->text(), "76");  // evaluated on leaving
        ASSERT_EQ(QApplication::focusWidget(), Dlg->Text[2]);
        EXPECT_EQ(Dlg->Text[2]->selectedText(), "20.5");
        QTest::keyClicks(Dlg->Text[2], "3*2");
        QTest::keyClick(Dlg->Text[2], Qt::Key_Enter);
      },
  };
  // "7" seeds field 1 as if that key had opened the dialog.
  EXPECT_TRUE(Run("7"));
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].X, 76.0);
  EXPECT_EQ(Host.Calls[0].Y, 6.0);
  EXPECT_FALSE(Dlg->isVisible());
}

// Mode 9 has one row. The stored D is shown selected, so "8" replaces it, and Return on the only
// row accepts and stores 8.
TEST_F(FrmInputFixture, OneRowEnterAccepts) {
  Host.Mode = 9;
  Host.Values.D = 4;
  Steps = {[&] {
    EXPECT_EQ(Dlg->Text[1]->selectedText(), "4");
    QTest::keyClicks(Dlg->Text[1], "8");
    QTest::keyClick(Dlg->Text[1], Qt::Key_Return);
  }};
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Values.D, 8.0);
}

// "2/0" fails evaluation: one message, the dialog stays open, the text is kept and focus returns
// to the field. The corrected "2/4" is stored as 0.5.
TEST_F(FrmInputFixture, InvalidFieldStaysOpenForCorrection) {
  Host.Mode = 9;
  Steps = {
      [&] {
        Dlg->Text[1]->setText("2/0");
        Dlg->OKButton->click();
      },
      [&] {
        EXPECT_TRUE(Dlg->isVisible());
        EXPECT_EQ(Msg.Calls.size(), 1u);
        EXPECT_EQ(Dlg->Text[1]->text(), "2/0");
        EXPECT_EQ(QApplication::focusWidget(), Dlg->Text[1]);
        Dlg->Text[1]->setText("2/4");
        Dlg->OKButton->click();
      },
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Values.D, 0.5);
}

// Enter on a bad last field: one message, the dialog stays open.
TEST_F(FrmInputFixture, EnterOnBadFieldWarnsOnce) {
  // "7*" is an incomplete expression. Return must warn once without closing, and "7*2" then stores
  // 14.
  Host.Mode = 9;
  Steps = {
      [&] {
        Dlg->Text[1]->setText("7*");
        QTest::keyClick(Dlg->Text[1], Qt::Key_Return);
      },
      [&] {
        EXPECT_TRUE(Dlg->isVisible());
        EXPECT_EQ(Msg.Calls.size(), 1u);
        EXPECT_EQ(QApplication::focusWidget(), Dlg->Text[1]);
        Dlg->Text[1]->setText("7*2");
        QTest::keyClick(Dlg->Text[1], Qt::Key_Return);
      },
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Values.D, 14.0);
}

// Mode 10 shows three rows. The "=" button of row 3 rewrites "2*(1+2)" as "6" without closing.
// Escape then cancels, so Run is false, the command is reset once and nothing reaches CheckInput.
TEST_F(FrmInputFixture, EqualsButtonEvaluatesItsRow) {
  Host.Mode = 10;
  Steps = {
      [&] {
        Dlg->Text[3]->setText("2*(1+2)");
        Dlg->Command[3]->click();
        EXPECT_EQ(Dlg->Text[3]->text(), "6");
        EXPECT_TRUE(Dlg->isVisible());
        QTest::keyClick(Dlg->Text[1], Qt::Key_Escape);
      },
  };
  EXPECT_FALSE(Run());
  EXPECT_EQ(Host.Resets, 1);
  EXPECT_TRUE(Host.Calls.empty());
}

// Mode 13 hides OK and the field and shows both direction buttons. G3 accepts with Parameters set
// to 3.
TEST_F(FrmInputFixture, DirectionButtons) {
  Host.Mode = 13;
  Steps = {[&] {
    EXPECT_FALSE(Dlg->OKButton->isVisible());
    EXPECT_TRUE(Dlg->cmdG2->isVisible());
    EXPECT_TRUE(Dlg->cmdG3->isVisible());
    EXPECT_TRUE(Dlg->CancelButton->isVisible());
    EXPECT_FALSE(Dlg->Text[1]->isVisible());
    Dlg->cmdG3->click();
  }};
  EXPECT_TRUE(Run());
  EXPECT_EQ(St.Form.Parameters, 3);
}

TEST_F(FrmInputFixture, ClicksOutsideAcceptOrCancel) {
  Host.Mode = 5;
  // A press at a point of the main window that lies under the dialog's
  // rectangle does nothing; its border counts as outside.
  Steps = {
      [&] {
        const QRect r = Dlg->frameGeometry();
        // The press goes to Main, so the dialog's screen point is mapped into Main's coordinates.
        // The centre lies under the dialog and must be ignored.
        QTest::mousePress(&Main, Qt::LeftButton, {}, Main.mapFromGlobal(r.center()));
        EXPECT_TRUE(Dlg->isVisible());
        // Five pixels down the left edge is on the frame border, which counts as outside, so this
        // left press accepts once.
        QTest::mousePress(&Main, Qt::LeftButton, {}, Main.mapFromGlobal(r.topLeft() + QPoint(0, 5)));
      },
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Host.Calls.size(), 1u);

  // A right press well outside the dialog cancels: Run is false and the command is reset once.
  Steps = {[&] { QTest::mousePress(&Main, Qt::RightButton, {}, QPoint(700, 500)); }};
  EXPECT_FALSE(Run());
  EXPECT_EQ(Host.Resets, 1);
}

// With a 1500 ms grace period the first outside press is ignored. The step then waits up to 10 s
// for the dialog's own clock to pass GraceMs, and the second press accepts.
TEST_F(FrmInputFixture, GracePeriodAfterActivation) {
  Host.Mode = 5;
  // Long enough that the first press falls inside it on a busy machine.
  Dlg->GraceMs = 1500;
  Steps = {
      [&] {
        QTest::mousePress(&Main, Qt::LeftButton, {}, QPoint(700, 500));
        EXPECT_TRUE(Dlg->isVisible());
        // Until the grace period is over by the dialog's own clock.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Dlg->SinceActivation() >= Dlg->GraceMs; }, 10000));
      },
      [&] { QTest::mousePress(&Main, Qt::LeftButton, {}, QPoint(700, 500)); },
  };
  EXPECT_TRUE(Run());
}

// Keys sent to MainEdit while the dialog is up leave it empty; after Run returns, the same keys
// are taken.
TEST_F(FrmInputFixture, MainWindowTakesNoInputMeanwhile) {
  Host.Mode = 5;
  Steps = {[&] {
    QTest::keyClicks(MainEdit, "abc");
    EXPECT_EQ(MainEdit->text(), "");
    QTest::keyClick(Dlg->Text[1], Qt::Key_Return);
  }};
  EXPECT_TRUE(Run());
  QTest::keyClicks(MainEdit, "abc");
  EXPECT_EQ(MainEdit->text(), "abc");
}

TEST_F(FrmInputFixture, RightClickOnBackgroundCancels) {
  Host.Mode = 8;
  // Right press on the dialog itself, at a point near its bottom-left corner, cancels as in the
  // other cancel paths.
  Steps = {[&] { QTest::mousePress(Dlg.get(), Qt::RightButton, {}, QPoint(5, 95)); }};
  EXPECT_FALSE(Run());
  EXPECT_EQ(Host.Resets, 1);
}

// The first use (mode 7) leaves "5*2" in field 2, which becomes "10" on OK. The second use (mode
// 255) shows only row 1, labelled from e1. "1,5*2" comes back as "3", and e2 returns field 2's
// kept text.
TEST_F(FrmInputFixture, FieldsKeepTheirTextsBetweenUses) {
  Host.Mode = 7;
  Steps = {[&] {
    Dlg->Text[2]->setText("5*2");
    Dlg->OKButton->click();
  }};
  EXPECT_TRUE(Run());
  Host.Mode = 255;
  Steps = {[&] {
    EXPECT_EQ(Dlg->Label[1]->text(), "Djup = ");
    EXPECT_TRUE(Dlg->Text[1]->isVisible());
    EXPECT_FALSE(Dlg->Text[2]->isVisible());
    Dlg->Text[1]->setText("1,5*2");
    Dlg->OKButton->click();
  }};
  // e1 carries the label name in and the evaluated field text out.
  std::string e1 = "Djup", e2, e3;
  EXPECT_TRUE(Run(e1, e2, e3));
  EXPECT_EQ(e1, "3");
  EXPECT_EQ(e2, "10");  // the hidden field's text from the previous use
  EXPECT_EQ(e3, "");
}

}  // namespace
}  // namespace geometry

#endif
