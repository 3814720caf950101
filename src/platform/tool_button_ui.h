#pragma once
// The plain tool bar button of the program's windows: a style icon, an object name the
// translation tables and tests find it by, added at the end of the bar.
#include <QStyle>

class QToolBar;
class QToolButton;

QToolButton* AddToolButton(QToolBar* bar, const char* name, QStyle::StandardPixmap icon);
