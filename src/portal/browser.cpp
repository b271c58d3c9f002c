// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the browser interface's signal its meta-object code: moc runs on the header
// that shares this file's name.
#include "portal/browser.h"

#include "moc_browser.cpp"
