// main() of the test programs that create windows.
#include <QApplication>

#include "support/test_main.h"

int main(int argc, char** argv) { return RunAllTestsWith<QApplication>(argc, argv); }
