#pragma once
#include "geometry/store.h"
#include "mainwindow/core/program.h"
#include "services/texts.h"
