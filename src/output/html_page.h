// The picture of a run (--html): one self-contained HTML page, with no
// network and no script library, that holds the run's table and a top-down
// SVG picture of each map: its brushes' outlines and a marker for each
// thing, coloured by kind, in the mode that the page's address or a click
// chooses (page.html#e1m1-hard).
#pragma once

#include <memory>
#include <string>

#include "output/sink.h"

namespace tallymap {

// The page as a sink of the run: each map's section in the order of the
// maps, then the run's table, which the page shows first.
std::unique_ptr<Sink> make_html_sink(const OutputTarget& target);

}  // namespace tallymap
