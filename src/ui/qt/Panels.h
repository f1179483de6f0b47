// The window description's three kinds of panel in Qt: a raised panel, one
// with a bold centred caption, and one used as a label (highlight colour
// inside a single border). Each is a plain widget that draws its own edge.
#pragma once

#include "FormDescription.h"

#include <QString>

class QFont;
class QWidget;

namespace ui {

// A panel of that kind (Panel, CaptionPanel or LabelPanel) with that
// caption; a plain panel shows none. Panels take no focus.
QWidget *MakePanel(ControlKind kind, const QString &caption, QWidget *parent);

} // namespace ui
