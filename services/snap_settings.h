#pragma once
// The snap points' switches and colours: which kinds of points a click can
// snap to and the colour each kind is drawn in. One record: it is part of
// the program's settings (ProgramSettings, which the settings file reads
// and writes), and the kernel's snap table reads it where the program
// points it (SnapState::Settings), so a switch is written once, in the
// settings, and nothing copies it.
#include "platform/color.h"

struct SnapSettings {
  platform::ColorRef EndpointColor = 255;
  platform::ColorRef MidpointColor = 16711935;
  platform::ColorRef QuadrantColor = 65280;
  platform::ColorRef CenterColor = 65535;
  platform::ColorRef IntersecColor = 65535;
  bool LL = true;    // line-line intersection points
  bool LC = true;    // line-circle intersection points
  bool CC = true;    // circle-circle intersection points
  bool EP = true;    // end points
  bool CP = true;    // centre points
  bool MP = false;   // mid points
  bool QP = false;   // quadrant points
  bool POD = false;  // snap points only while a pick looks for points
  // Line-line and line-circle points need only one box (no key: off at
  // every start).
  bool MoreIntersectionPoints = false;
};
