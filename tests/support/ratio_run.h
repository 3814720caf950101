#pragma once
// Tests of what a screen at another scaling shows. The device pixel ratio is fixed when the
// application starts, so a test that needs another ratio than the running program has runs
// itself again in a child program started with QT_SCALE_FACTOR, filtered to that one test.

// True when this program runs at `ratio`; otherwise runs the current test in a child program at
// that ratio, expects it to pass there (a failure is reported in this program), and returns false.
bool RunsAtRatio(int ratio);
