/*
 * Creates a tool button owned by the bar, named and given the bar style's standard icon, and
 * appends it to the bar.
 */
#include "platform/tool_button_ui.h"

#include <QToolBar>
#include <QToolButton>

QToolButton* AddToolButton(QToolBar* bar, const char* name, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QLatin1String(name));
  b->setIcon(bar->style()->standardIcon(icon));
  bar->addWidget(b);
  return b;
}
