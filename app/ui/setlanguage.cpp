/*
 * Relabels a window's controls from the language file. Collect walks the window's widgets and menu
 * actions into a LangWindow description. Beside each described control it keeps the Qt object it
 * came from and, for a toolbar, its actions, so the indexes in the plan from PlanLanguage map back
 * to real objects. SetLanguage applies each change by its target, while DescribeWindow returns
 * only the description.
 */
#include "app/ui/setlanguage.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include <vector>

namespace {

// An object without the property gives an empty tag.
std::string TagOf(const QObject* o) { return o->property(kTagProperty).toString().toStdString(); }

// The controls found, with the Qt objects the plan's indexes refer to.
struct WindowControls {
  // Window.Controls, Objects and Buttons run in parallel: entry i of each belongs to the same
  // control, and AddControl keeps them in step.
  LangWindow Window;
  std::vector<QObject*> Objects;
  std::vector<QList<QAction*>> Buttons;  // toolbar buttons, per control
};

void AddControl(WindowControls& wc, QObject* obj, LangControl c, QList<QAction*> buttons = {}) {
  wc.Window.Controls.push_back(std::move(c));
  wc.Objects.push_back(obj);
  wc.Buttons.push_back(std::move(buttons));
}

// An action goes by its own name, else by the name of the submenu it opens; an empty result means
// AddMenuItems does not describe it.
std::string MenuItemName(const QAction* a) {
  if (!a->objectName().isEmpty()) return a->objectName().toStdString();
  if (a->menu()) return a->menu()->objectName().toStdString();
  return {};
}

// Recurses into submenus. seen keeps an action from being described twice when it is reached from
// the menu bar and again from its QMenu, which findChildren also yields.
void AddMenuItems(WindowControls& wc, const QList<QAction*>& actions, QSet<QAction*>& seen) {
  for (QAction* a : actions) {
    if (seen.contains(a)) continue;
    seen.insert(a);
    const std::string name = MenuItemName(a);
    if (!name.empty()) {
      LangControl c;
      c.Kind = LangControlKind::MenuItem;
      c.Name = name;
      AddControl(wc, a, std::move(c));
    }
    // The submenu of an unnamed action is still walked.
    if (QMenu* sub = a->menu()) AddMenuItems(wc, sub->actions(), seen);
  }
}

WindowControls Collect(QWidget* Frm) {
  WindowControls wc;
  wc.Window.Tag = TagOf(Frm);
  QSet<QAction*> seenActions;
  // findChildren walks depth first in child order: the window's control order.
  for (QWidget* w : Frm->findChildren<QWidget*>()) {
    LangControl c;
    c.Name = w->objectName().toStdString();
    c.Tag = TagOf(w);
    // Menu bars and menus add only their items, not themselves, so the Name and Tag set above go
    // unused for them.
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      AddMenuItems(wc, bar->actions(), seenActions);
      continue;
    }
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      AddMenuItems(wc, menu->actions(), seenActions);
      continue;
    }
    if (auto* tb = qobject_cast<QToolBar*>(w)) {
      c.Kind = LangControlKind::Toolbar;
      const QList<QAction*> buttons = tb->actions();
      // Tags are kept in action order, so the Item of a button change indexes the same action in
      // Buttons.
      for (QAction* a : buttons) c.ButtonTags.push_back(TagOf(a));
      AddControl(wc, w, std::move(c), buttons);
      continue;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      c.Kind = LangControlKind::TabControl;
      c.TabCount = tabs->count();
    } else if (qobject_cast<QGroupBox*>(w)) {
      c.Kind = LangControlKind::Frame;
    } else if (qobject_cast<QLabel*>(w)) {
      c.Kind = LangControlKind::Label;
    } else if (qobject_cast<QCheckBox*>(w)) {
      c.Kind = LangControlKind::CheckBox;
    } else if (qobject_cast<QRadioButton*>(w)) {
      c.Kind = LangControlKind::OptionButton;
    } else if (qobject_cast<QPushButton*>(w)) {
      c.Kind = LangControlKind::CommandButton;
    } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
      c.Kind = LangControlKind::TextBox;
    } else {
      continue;  // no text of its own to change
    }
    AddControl(wc, w, std::move(c));
  }
  return wc;
}

// A null object or an unlisted type is left unchanged. The QAbstractButton branch covers check
// boxes, option buttons and push buttons.
void SetCaption(QObject* o, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(o)) {
    a->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
    g->setTitle(text);
  } else if (auto* l = qobject_cast<QLabel*>(o)) {
    l->setText(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    b->setText(text);
  }
}

// The multi-line boxes take the text as plain text, not markup.
void SetBoxText(QObject* o, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(o)) {
    e->setText(text);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(o)) {
    p->setPlainText(text);
  } else if (auto* t = qobject_cast<QTextEdit*>(o)) {
    t->setPlainText(text);
  }
}

}  // namespace

LangWindow DescribeWindow(QWidget* Frm) { return Collect(Frm).Window; }

void SetLanguage(const TextState& ts, CallTraceState& ct, QWidget* Frm) {
  AddCallTrace(ct, "SetLanguage()");
  // Without a language file or a window, nothing is collected, changed or reported.
  if (!ts.LanguageFileExists || !Frm) return;
  const WindowControls wc = Collect(Frm);
  const LangPlan plan = PlanLanguage(ts, wc.Window);
  for (const LangChange& ch : plan.Changes) {
    const QString text = QString::fromStdString(ch.NewText);
    // A negative Control gives a null object; the WindowCaption case uses Frm instead.
    QObject* o = ch.Control >= 0 ? wc.Objects[static_cast<std::size_t>(ch.Control)] : nullptr;
    switch (ch.Target) {
      case LangTarget::WindowCaption: Frm->setWindowTitle(text); break;
      case LangTarget::Caption: SetCaption(o, text); break;
      case LangTarget::Text: SetBoxText(o, text); break;
      case LangTarget::ButtonToolTip: {
        // The button comes from the action list captured by Collect, in the same order as the
        // toolbar's ButtonTags.
        QAction* button = wc.Buttons[static_cast<std::size_t>(ch.Control)][ch.Item];
        button->setToolTip(text);
        // A picture-only button is named by its tooltip for assistive tools.
        if (auto* tb = qobject_cast<QToolBar*>(o))
          if (QWidget* b = tb->widgetForAction(button)) b->setAccessibleName(text);
        break;
      }
      case LangTarget::TabCaption:
        // A tab caption aimed at a control that is not a tab widget is skipped.
        if (auto* tabs = qobject_cast<QTabWidget*>(o)) tabs->setTabText(ch.Item, text);
        break;
    }
  }
  // The plan is reported only after every change has been applied.
  ReportLanguagePlan(ct, plan);
}
