// SPDX-License-Identifier: GPL-3.0-or-later
// The source of qv_precompiled, the target whose precompiled headers the program's
// libraries reuse; it holds nothing of its own.
