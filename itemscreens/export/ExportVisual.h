#pragma once

#include "GridSnapshot.h"
#include "TExportJovVisual.h"

// A grid as shown, for the what-you-see Word and Excel exports: the shown
// columns' captions, one group per top-level group (its row text as the
// caption; inner levels flattened into it), each row's cells and preview
// line. wideColumn: the column made wide (the title).
TExportJovVisual ExportVisualOf(const GridSnapshot &shot, const QString &wideColumn);
