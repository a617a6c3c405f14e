#pragma once
// The last typed value of each value-input field (machine units for
// coordinates): the value-input dialog's record (ValueInputState), whose
// start values the settings loader reads from section History of
// quendal32.ini. X..NR and S have keys there; W and H have none and start
// at 0.
#include <string>

struct InputValues {
  double X = 0;
  double Y = 0;
  double R = 10;
  double D = 20;
  double V = 45;
  double SV = 0;
  double IV = 45;
  double L = 20;
  double NR = 1;
  std::string S;
  double W = 0;
  double H = 0;
};
