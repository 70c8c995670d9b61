// What every selection path works with, handed as one value: the run's
// random source it draws from, the site table whose records it marks, the
// theatre whose slots, waypoints and map points it fills, and the observer
// that hears of its choices (none when null).
#pragma once

#include "base/random.h"
#include "model/run_observer.h"
#include "model/site_table.h"
#include "model/theatre.h"

namespace mg {

struct Selection {
  Random& rng;
  SiteTable& sites;
  Theatre& theatre;
  RunObserver* observer = nullptr;
};

}  // namespace mg
