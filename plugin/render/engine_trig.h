// The render engine's own trigonometry. The C libraries' sin, cos and
// atan2 differ in their last bits between platforms, so the engine uses
// these (range reduction and polynomials written here) and gets the same
// bits in every build.
#pragma once

double engineSin(double x);
double engineCos(double x);
double engineAtan2(double y, double x);
