/*
 * Creates the row with an empty caption and no text.
 */
#include "gui/standard/YCheckListItem.h"

YCheckListItem::YCheckListItem() : YPlainListItem(YSharedCaption()) {}
