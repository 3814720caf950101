/*
 * Builds the GRIB source panel of the download dialog and turns its choices into a GribRequest.
 * The constructor lays out a service box and three spin boxes (first hour, last hour, interval),
 * and each spin box recounts the steps whenever it changes. Refresh fills the service box from
 * GribServices, keeps the earlier choice by name and shows the map area widened to whole degrees.
 * Request joins the chosen service, the area from the settings and the stepped hours with the
 * newest run due now. It refuses a missing area or an empty or oversized step list.
 */
#include "access/grib_source_widget.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <cmath>

#include "base/settings.h"
#include "base/translation.h"

namespace {

const char* const kTable = "TFmailer";

QString Str(const char* key) { return GetUserString(kTable, key); }

// A negative value becomes a hemisphere letter: -12.5 gives "12.5°S", and 0 gives "0°N".
QString LatText(double lat) { return QStringLiteral("%1°%2").arg(std::abs(lat)).arg(lat < 0 ? 'S' : 'N'); }
QString LonText(double lon) { return QStringLiteral("%1°%2").arg(std::abs(lon)).arg(lon < 0 ? 'W' : 'E'); }

QLabel* Caption(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

GribSourceWidget::GribSourceWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("GribQuelle");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  service_ = new QComboBox(this);
  service_->setObjectName("CBGribDienst");
  // Every spin box recounts the steps on each change, so the count label stays current while the
  // user types.
  auto spin = [this](const char* name, int low, int high, int value) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(low, high);
    s->setValue(value);
    connect(s, &QSpinBox::valueChanged, this, &GribSourceWidget::ShowSteps);
    return s;
  };
  // The services' models go out to 5 days every 3 hours; beyond that the user widens it.
  from_ = spin("SEGribVon", 0, 384, 0);
  to_ = spin("SEGribBis", 0, 384, 120);
  every_ = spin("SEGribAlle", 1, 24, 3);
  steps_ = new QLabel(this);
  steps_->setObjectName("LGribSchritte");
  area_ = new QLabel(this);
  area_->setObjectName("LGribGebiet");
  area_->setTextFormat(Qt::PlainText);

  grid->addWidget(Caption("LGribDienst", this), 0, 0);
  grid->addWidget(service_, 0, 1, 1, 5);
  grid->addWidget(Caption("LGribStunden", this), 1, 0);
  grid->addWidget(from_, 1, 1);
  grid->addWidget(Caption("LGribBis", this), 1, 2);
  grid->addWidget(to_, 1, 3);
  grid->addWidget(Caption("LGribAlle", this), 1, 4);
  grid->addWidget(every_, 1, 5);
  grid->addWidget(steps_, 1, 6);
  grid->addWidget(area_, 2, 0, 1, 7);
  grid->setColumnStretch(6, 1);
}

void GribSourceWidget::Refresh() {
  const QString chosen = service_->currentText();
  services_ = GribServices();
  service_->clear();
  for (const GribService& s : services_) service_->addItem(s.name);
  // A service that is still listed stays selected; a vanished one leaves the box on its first
  // entry.
  const int again = service_->findText(chosen);
  if (again >= 0) service_->setCurrentIndex(again);
  if (const std::optional<GribArea> a = MapArea()) {
    // The label shows the widened area, which is the one the fetched files cover.
    const GribArea w = WholeDegrees(*a);
    area_->setText(Str("GRIB_AREA").arg(LatText(w.south) + " – " + LatText(w.north) + ", " + LonText(w.west) +
                                        " – " + LonText(w.east)));
  } else {
    area_->setText(Str("GRIB_NOAREA"));
  }
  ShowSteps();
}

std::optional<GribArea> GribSourceWidget::MapArea() {
  // The map keeps its view in the settings; the last one shown is the one to fetch for.
  const Settings& s = Config();
  // A view with no extent, or with its corners crossed, counts as no area.
  if (!(s.Nord > s.Sued) || !(s.Ost > s.West)) return std::nullopt;
  return GribArea{s.Sued, s.West, s.Nord, s.Ost};
}

QList<int> GribSourceWidget::Steps() const {
  QList<int> steps;
  // The loop stops once it holds kGribMaxSteps + 1 hours, which is enough for callers to see "too
  // many" without walking the whole range. For example, 0 to 120 every 3 gives 41 steps, while 0
  // to 120 every 1 stops at 49.
  for (int h = from_->value(); h <= to_->value() && steps.size() <= kGribMaxSteps; h += every_->value())
    steps.append(h);
  return steps;
}

void GribSourceWidget::ShowSteps() {
  const qsizetype n = Steps().size();
  QPalette p = steps_->palette();
  // Red marks a count that Request would refuse.
  p.setColor(QPalette::WindowText, n > kGribMaxSteps || n == 0 ? QColor(Qt::red) : palette().color(QPalette::WindowText));
  steps_->setPalette(p);
  steps_->setText(n > kGribMaxSteps ? Str("GRIB_TOOMANY") : n == 0 ? Str("GRIB_NOSTEPS") : Str("GRIB_STEPS").arg(n));
}

std::optional<GribRequest> GribSourceWidget::Request(QString* problem) const {
  const std::optional<GribService> service = FindGribService(services_, service_->currentText());
  const std::optional<GribArea> area = MapArea();
  const QList<int> steps = Steps();
  if (!area) {
    *problem = Str("GRIB_NOAREA");
    return std::nullopt;
  }
  if (steps.isEmpty() || steps.size() > kGribMaxSteps) {
    *problem = Str(steps.isEmpty() ? "GRIB_NOSTEPS" : "GRIB_TOOMANY");
    return std::nullopt;
  }
  if (!service) return std::nullopt;
  return GribRequest{*service, NewestGribRun(*service, QDateTime::currentDateTimeUtc()), steps, *area};
}
