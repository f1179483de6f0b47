// Without the X11 headers: only the closes that Qt delivers are held.
#include "HeldClose.h"

#include <QAbstractNativeEventFilter>

class HeldCloseFilter::Native : public QAbstractNativeEventFilter {};

HeldCloseFilter::HeldCloseFilter(QWidget &, std::function<bool()>) {}

HeldCloseFilter::~HeldCloseFilter() = default;
