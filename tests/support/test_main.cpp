// main() of the test programs that need no widgets: fonts and images need a QGuiApplication.
#include <QGuiApplication>

#include "support/test_main.h"

int main(int argc, char** argv) { return RunAllTestsWith<QGuiApplication>(argc, argv); }
