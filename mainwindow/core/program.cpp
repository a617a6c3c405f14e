#include "mainwindow/core/program.h"

#include <utility>


Program::Program(std::string appPath) : AppPath(std::move(appPath)) {
  ct.AppPath = AppPath;
  Texts = MakeTextState(AppPath);
  Settings = DefaultSettings(AppPath);
  nc.AppPath = AppPath;
}

MainWindowPort& Port(Program& p) {
  return p.Window ? *p.Window : p.Silent;
}
