#pragma once

#include <QAbstractItemView>

// Keyboard use of the program's grids: Tab and Shift+Tab go on to the control before or after
// the grid (the buttons beside it stay reachable), the arrow keys move inside it.
inline void letTabLeave(QAbstractItemView *grid)
{
    grid->setTabKeyNavigation(false);
}
