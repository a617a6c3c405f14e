// The program as a user at a Swedish desktop sees it: Qt's own buttons and
// dialogs with the Swedish texts Qt's and the program's catalogues give, and
// failure messages Swedish from end to end, the system's reason included.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QTreeView>
#include <clocale>
#include <functional>

#include "mainwindow/core/dispatch.h"
#include "mainwindow/ui/startup.h"
#include "platform/qt/filedialog_qt.h"
#include "platform/qt/msgbox_qt.h"
#include "window_fixture.h"

namespace {

// Words of Qt's and the platform layer's English texts; none is Swedish.
const QSet<QString>& EnglishWords() {
  static const QSet<QString> words = {
      "look",     "cancel",  "open",       "save",      "file",      "files",     "name",   "type",      "of",
      "back",     "forward", "parent",     "directory", "create",    "new",       "folder", "list",      "detail",
      "view",     "size",    "date",       "modified",  "recent",    "places",    "go",     "the",       "to",
      "change",   "yes",     "no",         "close",     "discard",   "help",      "apply",  "reset",     "retry",
      "ignore",   "abort",   "choose",     "delete",    "remove",    "rename",    "show",   "hidden",    "sidebar",
      "computer", "already", "exists",     "replace",   "cannot",    "write",     "read",   "temporary", "beside",
      "not",      "such",    "permission", "denied",    "operation", "permitted", "is",     "a",         "drive",
  };
  return words;
}

// The English words in `text` (a mnemonic's '&' does not split a word).
QStringList EnglishIn(QString text) {
  text.remove('&');
  QStringList found;
  for (const QString& w : text.split(QRegularExpression("[^\\p{L}]+"), Qt::SkipEmptyParts))
    if (EnglishWords().contains(w.toLower())) found << w;
  return found;
}

QString Plain(QString text) { return text.remove('&'); }

// Runs `act` on the modal dialog of type D once it is up.
template <class D>
void WhenShown(std::function<void(D*)> act) {
  QTimer::singleShot(0, [act] {
    if (auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget())) act(dlg);
  });
}

// The texts of a message box a user reads: its text and its buttons.
struct SeenBox {
  QString Text;
  QStringList Buttons;
};
SeenBox Read(QMessageBox* box) {
  SeenBox seen{box->text(), {}};
  for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
    if (QAbstractButton* b = box->button(which)) seen.Buttons << Plain(b->text());
  EXPECT_EQ(seen.Buttons.size(), box->buttons().size());  // no other button
  return seen;
}

// The real window with Qt's message boxes and file dialogs, Qt's texts in
// Swedish and the C library's messages in Swedish, as under LANG=sv_SE.UTF-8.
struct Swedish : WindowFixture {
  QtTranslations texts;
  std::string savedMessages = std::setlocale(LC_MESSAGES, nullptr);
  platform::QtMsgBox qtBox;
  platform::QtFileDialog qtFiles;

  void SetUp() override {
    ASSERT_TRUE(InstallQtTranslations(texts, QLocale(QLocale::Swedish, QLocale::Sweden), QD_BIN_DIR));
    ASSERT_NE(std::setlocale(LC_MESSAGES, "sv_SE.UTF-8"), nullptr)
        << "the locale sv_SE.UTF-8 is missing: run sh tools/install-deps.sh";
  }
  void TearDown() override {
    std::setlocale(LC_MESSAGES, savedMessages.c_str());
    WindowFixture::TearDown();
  }
  // The window with Qt's message boxes (and Qt's file dialogs when asked).
  void OpenWithQtServices(bool qtFileDialogs) {
    Open("");
    qtBox.Parent = w.get();
    p->Box = &qtBox;
    if (qtFileDialogs) {
      qtFiles.Parent = w.get();
      p->FileDialogs = &qtFiles;
    }
    ConnectModules(*p);
  }
};

TEST_F(Swedish, TheSaveQuestionAsksJaNejAvbryt) {
  OpenWithQtServices(false);
  p->k.Modified = true;
  SeenBox seen;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    seen = Read(box);
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_TRUE(MenuCommand(*p, "mnuNy"));
  EXPECT_EQ(seen.Text, QString::fromUtf8("Spara ändringarna innan du avslutar ?"));
  EXPECT_EQ(seen.Buttons, (QStringList{"Ja", "Nej", "Avbryt"}));
  EXPECT_TRUE(p->k.Modified);  // cancelled
}

TEST_F(Swedish, TheOpenDialogHoldsNoEnglishLabelButtonOrTip) {
  OpenWithQtServices(true);
  dir.Write("del.wge", "");
  QStringList shown, english;
  WhenShown<QFileDialog>([&](QFileDialog* dlg) {
    // The detail view with all its columns, as a new user first sees it,
    // whatever view and columns a Qt program's dialog left saved.
    dlg->setViewMode(QFileDialog::Detail);
    for (QTreeView* t : dlg->findChildren<QTreeView*>())
      for (int c = 0; c < t->header()->count(); ++c) t->header()->showSection(c);
    for (QLabel* l : dlg->findChildren<QLabel*>())
      if (l->isVisible()) shown << l->text();
    for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>())
      if (b->isVisible()) shown << b->text() << b->toolTip() << b->accessibleName();
    for (QTreeView* t : dlg->findChildren<QTreeView*>()) {
      if (!t->isVisible()) continue;
      for (int c = 0; c < t->model()->columnCount(); ++c)
        if (!t->header()->isSectionHidden(c)) shown << t->model()->headerData(c, Qt::Horizontal).toString();
    }
    dlg->reject();
  });
  MenuCommand(*p, "mnuOppna");
  ASSERT_FALSE(shown.isEmpty());
  QStringList plain;
  for (const QString& s : shown) {
    english << EnglishIn(s);
    plain << Plain(s);
  }
  EXPECT_TRUE(english.isEmpty()) << english.join(", ").toStdString()
                                 << "\nin: " << shown.join(" | ").toStdString();
  // Debian's Swedish texts and the program's, side by side.
  for (const char* swedish : {"Leta i:", "Filnamn:", "Filer av typen:", "Öppna", "Avbryt", "Namn", "Storlek"})
    EXPECT_TRUE(plain.contains(QString::fromUtf8(swedish)))
        << swedish << "\nin: " << plain.join(" | ").toStdString();
}

TEST_F(Swedish, TheSaveDialogAsksBeforeReplacingInSwedish) {
  OpenWithQtServices(true);
  p->k.Modified = true;
  const std::string existing = dir.Write("del.wge", "");
  SeenBox seen;
  WhenShown<QFileDialog>([&](QFileDialog* dlg) {
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      seen = Read(box);
      box->button(QMessageBox::No)->click();
    });
    dlg->selectFile(QString::fromStdString(existing));
    static_cast<QDialog*>(dlg)->accept();
    dlg->reject();  // the question answered No: the dialog is still up
  });
  MenuCommand(*p, "mnuSparasom");
  EXPECT_NE(seen.Text.indexOf("finns redan"), -1) << seen.Text.toStdString();
  EXPECT_EQ(seen.Buttons, (QStringList{"Ja", "Nej"}));
  EXPECT_TRUE(EnglishIn(seen.Text).isEmpty()) << seen.Text.toStdString();
}

// A save the system refuses is told plainly in Swedish, in a box with OK
// alone: no answer there can end the program and lose the drawing.
TEST_F(Swedish, ASaveTheSystemRefusesIsToldInSwedishWithOKAlone) {
  OpenWithQtServices(false);
  p->k.Modified = true;
  // Beside a regular file no file can be made, not even by root.
  const std::string target = dir.Write("fil", "x") + "/del.wge";
  files.Script.push_back(platform::FileChoice{target, 1});
  SeenBox seen;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    seen = Read(box);
    box->button(QMessageBox::Ok)->click();
  });
  MenuCommand(*p, "mnuSparasom");
  EXPECT_EQ(seen.Buttons, (QStringList{"OK"}));
  // The program's sentence, the platform layer's words and the system's
  // reason, all Swedish. The paths are the test's.
  const QString text = seen.Text;
  EXPECT_TRUE(text.startsWith(QString::fromStdString("Ritningen kunde inte sparas i \"" + target + "\".")))
      << text.toStdString();
  EXPECT_NE(text.indexOf("Kan inte skapa"), -1) << text.toStdString();
  EXPECT_NE(text.indexOf("Inte en katalog"), -1) << text.toStdString();
  QString words = text;
  words.replace(QString::fromStdString(dir.Folder()), "");
  EXPECT_TRUE(EnglishIn(words).isEmpty()) << text.toStdString();
  EXPECT_TRUE(p->k.Modified);
  EXPECT_FALSE(p->Closing);
}

}  // namespace
