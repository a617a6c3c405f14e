#pragma once
// The real main window on a program folder of its own, with scripted
// message boxes and file dialogs, under the offscreen platform. The folder
// can be given the built qdengine and the machine definition that ships.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/frm_choosemachine.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/frm_main.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "support/tempdir.h"

// Cancels the machine question of the first activation as soon as it
// shows, while Enabled: a window shown in a test asks it (the settings
// ask by default, also without machine files) and nobody would answer.
struct MachineQuestionCanceller : QObject {
  bool Enabled = true;
  int Asked = 0;  // questions shown and cancelled
  MachineQuestionCanceller() { qApp->installEventFilter(this); }
  ~MachineQuestionCanceller() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (Enabled && ev->type() == QEvent::Show)
      if (auto* d = qobject_cast<frm_ChooseMachine*>(obj)) {
        ++Asked;
        QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
      }
    return false;
  }
};

struct WindowFixture : ::testing::Test {
  MachineQuestionCanceller machineQuestion;
  testutil::TempDir dir;
  platform::HeadlessMsgBox box;
  platform::HeadlessFileDialog files;
  std::unique_ptr<Program> p;
  std::unique_ptr<frm_main> w;

  // qdengine and POST/iso_fras.qdp from the build, into the folder.
  void CopyEngine() {
    std::filesystem::create_directories(dir.Path("POST"));
    std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/qdengine", dir.Path("qdengine"));
    std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/POST/iso_fras.qdp", dir.Path("POST/iso_fras.qdp"));
  }
  // The window on a quendal32.ini of these lines, loaded (not shown). A
  // window opened before goes first, before its program.
  frm_main& Open(const std::string& ini) {
    w.reset();
    dir.Write("quendal32.ini", ini);
    p = std::make_unique<Program>(dir.Folder());
    p->ct.EndProgram = [] {};
    w = std::make_unique<frm_main>(*p);
    p->Box = &box;
    p->FileDialogs = &files;
    ConnectModules(*p);
    w->Load("");
    return *w;
  }
  void TearDown() override {
    if (w) {
      p->Closing = true;  // no questions while the test ends
      w->close();
    }
    w.reset();
  }
  // The texts of the boxes shown so far.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& c : box.Calls) out.push_back(c.Text);
    return out;
  }
};

// Every button of every shown toolbar, on the window and not moved into
// the toolbar's extension menu.
inline void ExpectEveryButtonShown(frm_main& m) {
  QApplication::processEvents();
  for (QToolBar* tb : m.findChildren<QToolBar*>()) {
    if (!tb->isVisible()) continue;
    SCOPED_TRACE(tb->objectName().toStdString());
    if (auto* more = tb->findChild<QWidget*>("qt_toolbar_ext_button")) {
      EXPECT_FALSE(more->isVisible());
    }
    for (QAction* a : tb->actions()) {
      if (a->isSeparator()) continue;
      SCOPED_TRACE(a->property("Tag").toString().toStdString());
      QWidget* b = tb->widgetForAction(a);
      ASSERT_TRUE(b);
      EXPECT_TRUE(b->isVisible());
      const QRect onWindow(b->mapTo(&m, QPoint(0, 0)), b->size());
      EXPECT_TRUE(m.rect().contains(onWindow))
          << onWindow.x() << "," << onWindow.y() << " " << onWindow.width() << "x" << onWindow.height();
    }
  }
}
